/*
 * Registers two component types under their names; RegisterInputCameraTypes calls it once, inside
 * its static guard.
 */
#include "engine/core/TypeRegistry.h"
#include "input_camera/InputActionLogger.h"
#include "input_camera/InputCameraTypes.h"
#include "input_camera/SwipeGestureInput.h"

namespace game {

void RegisterHandlerTypes() {
  engine::TypeRegistry::Register<SwipeGestureInput>("SwipeGestureInput");
  engine::TypeRegistry::Register<InputActionLogger>("InputActionLogger");
}

}  // namespace game
