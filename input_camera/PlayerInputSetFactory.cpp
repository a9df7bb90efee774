#include "engine/core/Debug.h"
#include "input_camera/InputDeviceKind.h"
#include "input_camera/KeyboardMouseInputActions.h"
#include "input_camera/PlayerInputBinder.h"
#include "input_camera/SwipeMoveHandler.h"

// The gamepad sets come with their own files; until they are there kind 1 makes no set.
#if __has_include("input_camera/GamepadRumbleBinder.h")
#include "input_camera/GamepadRumbleBinder.h"
#define GAME_GAMEPAD_SET GamepadRumbleBinder
#elif __has_include("input_camera/InputHandlerBase.h")
#include "input_camera/InputHandlerBase.h"
#define GAME_GAMEPAD_SET InputHandlerBase
#endif

namespace game {

std::unique_ptr<IPlayerInputHandlerSet> PlayerInputBinder::CreateDefaultSet(int kind, engine::InputActionMap* map,
                                                                           IPlayerController* target) {
  if (kind == InputDeviceKind::KeyboardMouse) return std::make_unique<KeyboardMouseInputActions>(map, target);
  if (kind != InputDeviceKind::Gamepad) return std::make_unique<SwipeMoveHandler>(target);
#ifdef GAME_GAMEPAD_SET
  return std::make_unique<GAME_GAMEPAD_SET>(map, target);
#else
  engine::Debug::LogError("PlayerInputBinder: no gamepad handler set is built in");
  return nullptr;
#endif
}

}  // namespace game
