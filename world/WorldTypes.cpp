#include "world/WorldTypes.h"

#include "engine/core/TypeRegistry.h"
#include "world/items/DiscoveryItem.h"
#include "world/items/InventoryComponent.h"
#include "world/items/PrefabGridSpawner.h"
#include "world/objects/FaceCameraBillboard.h"
#include "world/objects/Flicker.h"
#include "world/objects/LevelMovers.h"
#include "world/objects/RandomRecipientPicker.h"

namespace game {

void RegisterWorldTypes() {
  using engine::TypeRegistry;
  TypeRegistry::Register<DiscoveryItem>("DiscoveryItem");
  TypeRegistry::Register<InventoryComponent>("InventoryComponent");
  TypeRegistry::Register<PrefabGridSpawner>("PrefabGridSpawner");
  TypeRegistry::Register<RandomRecipientPicker>("RandomRecipientPicker");
  TypeRegistry::Register<DialogEndRemover>("DialogEndRemover");
  TypeRegistry::Register<AutoScrollMover>("AutoScrollMover");
  TypeRegistry::Register<LinearMover>("LinearMover");
  TypeRegistry::Register<FlickeringLight>("FlickeringLight");
  TypeRegistry::Register<FlickeringRenderer>("FlickeringRenderer");
  TypeRegistry::Register<FaceCameraBillboard>("FaceCameraBillboard");
}

}  // namespace game
