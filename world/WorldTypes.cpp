#include "world/WorldTypes.h"

#include "engine/core/TypeRegistry.h"
#include "world/items/DiscoveryItem.h"
#include "world/objects/RandomRecipientPicker.h"

namespace game {

void RegisterWorldTypes() {
  using engine::TypeRegistry;
  TypeRegistry::Register<DiscoveryItem>("DiscoveryItem");
  TypeRegistry::Register<RandomRecipientPicker>("RandomRecipientPicker");
}

}  // namespace game
