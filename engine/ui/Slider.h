#pragma once
// A slider control, headless: a value kept inside [minValue, maxValue] (whole numbers when asked).
//
// Setting the value clamps (and rounds) it and notifies onValueChanged only when the stored value
// changes; SetValueWithoutNotify does the same silently. Changing minValue, maxValue or wholeNumbers
// re-applies the value to the new range and notifies when that moved it. With minValue above maxValue
// the value is clamped as Mathf::Clamp does (minValue wins).
//
// Scene fields: {"minValue": 0, "maxValue": 1, "wholeNumbers": false, "value": 0, "interactable": true,
// "onValueChanged": [persistent listeners]}. Loading sets the value without notifying.
#include "engine/core/UnityEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable {
 public:
  float value() const;
  void set_value(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }

  float minValue() const { return minValue_; }
  void set_minValue(float v);
  float maxValue() const { return maxValue_; }
  void set_maxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void set_wholeNumbers(bool v);

  // The value's place in the range, 0..1 (0 when the range is empty).
  float normalizedValue() const;
  void set_normalizedValue(float v);

  UnityEvent<float>& onValueChanged() { return onValueChanged_; }

  void Serialize(Archive& a) override;

 private:
  float Clamped(float v) const;
  void Set(float v, bool notify);

  float minValue_ = 0.f;
  float maxValue_ = 1.f;
  bool wholeNumbers_ = false;
  float value_ = 0.f;
  UnityEvent<float> onValueChanged_;
};

}  // namespace engine
