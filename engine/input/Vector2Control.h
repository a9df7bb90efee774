#pragma once
// A 2D control made of an x and a y axis (positions, deltas, scroll).
#include "engine/input/AxisControl.h"

namespace engine {

class Vector2Control : public InputControl {
 public:
  explicit Vector2Control(std::string name, std::string layout = "Vector2");

  AxisControl* x() const { return x_.get(); }
  AxisControl* y() const { return y_.get(); }
  virtual Vector2 ReadValue() const { return ReadUnprocessedValue(); }
  Vector2 ReadUnprocessedValue() const { return {x_->ReadUnprocessedValue(), y_->ReadUnprocessedValue()}; }
  InputValue ReadValueAsInputValue() const override { return InputValue::Vec2(ReadValue()); }

 // Engine internals.
 public:
  // Deltas and scroll add up within one input update and return to zero after an update without input.
  void set_accumulates(bool on) { accumulates_ = on; }
  bool accumulates() const { return accumulates_; }
  long long lastWriteUpdate() const { return lastWrite_; }
  void WriteValue(const InputValue& value, std::vector<InputControl*>& changed) override;

 protected:
  std::unique_ptr<AxisControl> x_, y_;
  long long lastWrite_ = -1;
};

}  // namespace engine
