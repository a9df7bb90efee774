/*
 * Registers the prefs store with the type registry under its class name.
 */
#include "engine/core/TypeRegistry.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/PrefsStore.h"

namespace game {

void RegisterStoreTypes() { engine::TypeRegistry::Register<PrefsStore>("PrefsStore"); }

}  // namespace game
