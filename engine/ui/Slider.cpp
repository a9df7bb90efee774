/*
 * Keeps a number inside a range. Setters for the value, the range ends and the whole-number mode
 * lead to Set, which bounds the number through Clamped, stores it and then tells listeners if
 * asked. Loading bypasses Set and applies Clamped directly.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/math/Mathf.h"

namespace engine {

float Slider::value() const { return wholeNumbers_ ? Mathf::Round(value_) : value_; }

float Slider::Clamped(float v) const {
  float c = Mathf::Clamp(v, minValue_, maxValue_);
  if (wholeNumbers_) c = Mathf::Round(c);
  return c;
}

void Slider::Set(float v, bool notify) {
  // NaN compares unequal to itself, so it would pass the equality test below and be stored.
  if (std::isnan(v)) {
    Debug::LogError("Slider '" + name() + "': the value is not a number; kept " + std::to_string(value_));
    return;
  }
  const float next = Clamped(v);
  if (next == value_) return;
  value_ = next;
  if (notify) onValueChanged_.Invoke(next);
}

void Slider::set_minValue(float v) {
  if (std::isnan(v) || v == minValue_) return;
  minValue_ = v;
  // With range 0..10 and value 3, a new minimum of 5 stores 5 and notifies with 5.
  Set(value_, true);
}

void Slider::set_maxValue(float v) {
  if (std::isnan(v) || v == maxValue_) return;
  maxValue_ = v;
  Set(value_, true);
}

void Slider::set_wholeNumbers(bool v) {
  if (v == wholeNumbers_) return;
  wholeNumbers_ = v;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  // A range without width gives InverseLerp nothing to divide by.
  if (Mathf::Approximately(minValue_, maxValue_)) return 0.f;
  return Mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::set_normalizedValue(float v) { set_value(Mathf::Lerp(minValue_, maxValue_, v)); }

void Slider::Serialize(Archive& a) {
  Selectable::Serialize(a);
  a("minValue", minValue_);
  a("maxValue", maxValue_);
  a("wholeNumbers", wholeNumbers_);
  a("value", value_);
  a("onValueChanged", onValueChanged_);
  if (!a.writing()) value_ = Clamped(value_);
}

}  // namespace engine
