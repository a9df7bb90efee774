/*
 * Adapts the shared player actions to a gamepad by giving the base class a smoothed axis value,
 * polling the stick for aim and filtering direction input by its source control.
 */
#include "input_camera/InputHandlerBase.h"

#include "engine/input/Gamepad.h"
#include "engine/input/StickControl.h"
#include "input_camera/SmoothedAxisValue.h"

namespace game {

InputHandlerBase::InputHandlerBase(engine::InputActionMap* map, IPlayerController* target)
    : PlayerInputActions(map, target, std::make_unique<SmoothedAxisValue>()) {}

engine::Vector2 InputHandlerBase::ReadAimInput() const {
  engine::Gamepad* pad = engine::Gamepad::current();
  return pad ? pad->leftStick()->ReadValue() : engine::Vector2::zero();
}

void InputHandlerBase::OnDirectionInput(engine::InputControl* control, engine::Vector2 value) {
  // The cast also fails for a null control, so a value without a source is dropped too.
  if (!dynamic_cast<engine::StickControl*>(control)) return;
  OnDirection(value, false);
}

}  // namespace game
