#pragma once
// The player's handler set for a gamepad: the aim input is the current gamepad's left stick, movement
// values turn the player only when they come from a stick, and the facing read each tick is smoothed
// (SmoothedAxisValue). Its query answers the move lock.
#include "input_camera/PlayerInputActions.h"

namespace game {

class InputHandlerBase : public PlayerInputActions {
 public:
  InputHandlerBase(engine::InputActionMap* map, IPlayerController* target);

 protected:
  // The left stick of the current gamepad, read now; zero without a gamepad.
  engine::Vector2 ReadAimInput() const override;
  // Values from any control other than a stick are dropped.
  void OnDirectionInput(engine::InputControl* control, engine::Vector2 value) override;
  bool IsQueryEnabled() const override { return true; }
};

}  // namespace game
