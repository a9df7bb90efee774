#pragma once
// One touch: press, position, per-update delta and phase.
#include <memory>

#include "engine/input/ButtonControl.h"
#include "engine/input/TouchPhase.h"
#include "engine/input/Vector2Control.h"

namespace engine {

class TouchControl : public InputControl {
 public:
  explicit TouchControl(std::string name);

  ButtonControl* press() const { return press_.get(); }
  Vector2Control* position() const { return position_.get(); }
  Vector2Control* delta() const { return delta_.get(); }
  AxisControl* touchId() const { return touchId_.get(); }
  TouchPhase phase() const { return phase_; }
  bool isInProgress() const { return phase_ == TouchPhase::Began || phase_ == TouchPhase::Moved || phase_ == TouchPhase::Stationary; }
  // The touch's value is its position.
  InputValue ReadValueAsInputValue() const override { return position_->ReadValueAsInputValue(); }

 // Engine internals.
 public:
  void WriteValue(const InputValue& value, std::vector<InputControl*>& changed) override;
  void OnDescendantChanged(std::vector<InputControl*>& changed) override;
  // Start of an input update: Began and Moved age to Stationary, Ended to None.
  void AgePhase();

 private:
  std::unique_ptr<ButtonControl> press_;
  std::unique_ptr<Vector2Control> position_, delta_;
  std::unique_ptr<AxisControl> touchId_;
  TouchPhase phase_ = TouchPhase::None;
  Vector2 lastPosition_;
  bool wasPressed_ = false;
  long long phaseUpdate_ = -1;
};

}  // namespace engine
