/*
 * Registers the user settings store with the type registry under its class name.
 */
#include "persistence/PersistenceTypes.h"
#include "persistence/UserSettingsStore.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void RegisterSettingsTypes() { engine::TypeRegistry::Register<UserSettingsStore>("UserSettingsStore"); }

}  // namespace game
