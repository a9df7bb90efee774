/*
 * Fills in the Pointer interface with a mouse's own controls, so code holding a Pointer can read
 * position, delta and press without knowing the device.
 */
#pragma once
// The mouse: position, delta, scroll and five buttons. Setting the position moves delta by the change.
#include "engine/input/Pointer.h"

namespace engine {

class Mouse : public Pointer {
 public:
  Mouse();
  ~Mouse() override;

  static Mouse* current();
  void MakeCurrent() override;

  Vector2Control* position() const override { return position_; }
  Vector2Control* delta() const override { return delta_; }
  // The left button doubles as the pointer's press.
  ButtonControl* press() const override { return leftButton_; }
  Vector2Control* scroll() const { return scroll_; }
  ButtonControl* leftButton() const { return leftButton_; }
  ButtonControl* rightButton() const { return rightButton_; }
  ButtonControl* middleButton() const { return middleButton_; }
  ButtonControl* forwardButton() const { return forwardButton_; }
  ButtonControl* backButton() const { return backButton_; }

  // Engine internals.
  void OnDescendantChanged(std::vector<InputControl*>& changed) override;

 protected:
  void OnRemoved() override;

 private:
  // These pointers are set in the constructor through AddControl, and the destructor doesn't
  // delete them.
  Vector2Control* position_ = nullptr;
  Vector2Control* delta_ = nullptr;
  Vector2Control* scroll_ = nullptr;
  ButtonControl* leftButton_ = nullptr;
  ButtonControl* rightButton_ = nullptr;
  ButtonControl* middleButton_ = nullptr;
  ButtonControl* forwardButton_ = nullptr;
  ButtonControl* backButton_ = nullptr;
  // The position at the last change, kept unprocessed; OnDescendantChanged subtracts it to get
  // delta.
  Vector2 lastPosition_;
};

}  // namespace engine
