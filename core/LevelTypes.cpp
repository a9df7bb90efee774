/*
 * Registers GameManager with the engine's type registry under that name.
 */
#include "core/CoreTypes.h"
#include "core/GameManager.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void RegisterLevelTypes() { engine::TypeRegistry::Register<GameManager>("GameManager"); }

}  // namespace game
