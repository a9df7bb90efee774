#include "engine/core/TypeRegistry.h"
#include "persistence/PersistenceTypes.h"
#include "world/shop/UpgradeCatalog.h"

namespace game {

void RegisterRecordTypes() {
  // The catalog belongs with the shop; registered here while the shop has no library of its own.
  engine::TypeRegistry::Register<UpgradeCatalog>("UpgradeCatalog");
}

}  // namespace game
