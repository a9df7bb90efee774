#pragma once
// A pressable control: pressed at or above its press point (InputSettings' default 0.5).
#include "engine/input/AxisControl.h"

namespace engine {

class ButtonControl : public AxisControl {
 public:
  explicit ButtonControl(std::string name, std::string layout = "Button") : AxisControl(std::move(name), std::move(layout)) {
    SetClamp(0.f, 1.f);
  }

  // Negative: the input settings' default press point.
  float pressPoint() const { return pressPoint_; }
  void set_pressPoint(float p) { pressPoint_ = p; }
  float pressPointOrDefault() const;

  bool isPressed() const;
  // Went down (or up) during the latest input update; a press and release in one update sets both.
  bool wasPressedThisFrame() const;
  bool wasReleasedThisFrame() const;

  // Engine internals.
  void WriteValue(const InputValue& value, std::vector<InputControl*>& changed) override;

 private:
  float pressPoint_ = -1.f;
  long long pressedUpdate_ = -1;
  long long releasedUpdate_ = -1;
};

}  // namespace engine
