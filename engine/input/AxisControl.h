#pragma once
// A single float control: a trigger, a stick axis, a key's actuation.
#include <optional>

#include "engine/input/InputControl.h"

namespace engine {

class AxisControl : public InputControl {
 public:
  AxisControl(std::string name, std::string layout = "Axis") : InputControl(std::move(name), std::move(layout), InputValue::Kind::Float) {}

  // Processed value (clamped when the control has a range).
  float ReadValue() const;
  float ReadUnprocessedValue() const { return value_; }
  InputValue ReadValueAsInputValue() const override { return InputValue::Float(ReadValue()); }

  void SetClamp(float min, float max) { clampMin_ = min; clampMax_ = max; }

  // Engine internals.
  void WriteValue(const InputValue& value, std::vector<InputControl*>& changed) override;

 protected:
  float value_ = 0.f;
  std::optional<float> clampMin_, clampMax_;
};

}  // namespace engine
