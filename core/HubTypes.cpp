/*
 * Registers the game event asset and its listener with the engine's type registry, each under its
 * class name.
 */
#include "core/CoreTypes.h"
#include "core/GameEvent.h"
#include "core/GameEventAssetListener.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void RegisterHubTypes() {
  engine::TypeRegistry::Register<GameEvent>("GameEvent");
  engine::TypeRegistry::Register<GameEventAssetListener>("GameEventAssetListener");
}

}  // namespace game
