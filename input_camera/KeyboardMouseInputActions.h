#pragma once
// The player's handler set for the keyboard-and-mouse scheme. It reads no device for the aim input:
// AimInput is written from outside (zero until then, and the tick then changes nothing).
#include "input_camera/PlayerInputActions.h"

namespace game {

class KeyboardMouseInputActions : public PlayerInputActions {
 public:
  KeyboardMouseInputActions(engine::InputActionMap* map, IPlayerController* target);

  engine::Vector2 AimInput() const { return aimInput_; }
  void set_AimInput(engine::Vector2 value) { aimInput_ = value; }

 protected:
  engine::Vector2 ReadAimInput() const override { return aimInput_; }

 private:
  engine::Vector2 aimInput_;
};

}  // namespace game
