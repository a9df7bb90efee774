/*
 * Chooses the input handler set for a device kind and returns it as the caller's own object.
 */
#include "input_camera/GamepadRumbleBinder.h"
#include "input_camera/InputDeviceKind.h"
#include "input_camera/KeyboardMouseInputActions.h"
#include "input_camera/PlayerInputBinder.h"
#include "input_camera/SwipeMoveHandler.h"

namespace game {

std::unique_ptr<IPlayerInputHandlerSet> PlayerInputBinder::CreateDefaultSet(int kind, engine::InputActionMap* map,
                                                                           IPlayerController* target) {
  if (kind == InputDeviceKind::KeyboardMouse) return std::make_unique<KeyboardMouseInputActions>(map, target);
  if (kind == InputDeviceKind::Gamepad) return std::make_unique<GamepadRumbleBinder>(map, target);
  // Kinds other than the two above all land here, unknown numbers included; this set takes no
  // action map, so map goes unused.
  return std::make_unique<SwipeMoveHandler>(target);
}

}  // namespace game
