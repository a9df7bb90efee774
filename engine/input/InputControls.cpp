// The value controls: axes, buttons, 2D vectors, sticks, dpads and touches.
#include <algorithm>
#include <cmath>

#include "engine/input/AxisControl.h"
#include "engine/input/ButtonControl.h"
#include "engine/input/DpadControl.h"
#include "engine/input/InputSystem.h"
#include "engine/input/StickControl.h"
#include "engine/input/TouchControl.h"
#include "engine/input/Vector2Control.h"

namespace engine {

// --- AxisControl --------------------------------------------------------------------------

float AxisControl::ReadValue() const {
  // Clamping happens on reading, so value_ keeps the number as it was written and change detection
  // compares unclamped values.
  float v = value_;
  if (clampMin_ && v < *clampMin_) v = *clampMin_;
  if (clampMax_ && v > *clampMax_) v = *clampMax_;
  return v;
}

void AxisControl::WriteValue(const InputValue& value, std::vector<InputControl*>& changed) {
  if (value.kind == InputValue::Kind::None) return;
  // Storing NaN would make every later comparison unequal and report a change on each write, so
  // non-finite input becomes 0.
  const float v = std::isfinite(value.x) ? value.x : 0.f;
  // Only real changes reach the list; callers compare its size to decide whether derived state
  // needs updating.
  if (v == value_) return;
  value_ = v;
  changed.push_back(this);
}

// --- ButtonControl ------------------------------------------------------------------------

float ButtonControl::pressPointOrDefault() const {
  // A press point of zero or less on the control means the global setting applies.
  return pressPoint_ > 0.f ? pressPoint_ : InputSystem::settings().defaultButtonPressPoint;
}

bool ButtonControl::isPressed() const { return ReadValue() >= pressPointOrDefault(); }

// Compares the update stamped at the press with the current one, so it stays true for the rest of
// that update even if the button is released again within it. A negative stamp never matches.
bool ButtonControl::wasPressedThisFrame() const {
  return pressedUpdate_ >= 0 && pressedUpdate_ == InputSystem::updateCount();
}

bool ButtonControl::wasReleasedThisFrame() const {
  return releasedUpdate_ >= 0 && releasedUpdate_ == InputSystem::updateCount();
}

void ButtonControl::WriteValue(const InputValue& value, std::vector<InputControl*>& changed) {
  const bool before = isPressed();
  AxisControl::WriteValue(value, changed);
  const bool after = isPressed();
  if (!before && after) pressedUpdate_ = InputSystem::updateCount();
  if (before && !after) releasedUpdate_ = InputSystem::updateCount();
}

// --- Vector2Control -----------------------------------------------------------------------

Vector2Control::Vector2Control(std::string name, std::string layout)
    : InputControl(std::move(name), std::move(layout), InputValue::Kind::Vector2),
      x_(std::make_unique<AxisControl>("x")),
      y_(std::make_unique<AxisControl>("y")) {
  AddChild(x_.get());
  AddChild(y_.get());
}

// The two axis children hold the state, so they are what appears in the changed list, not the
// vector itself.
void Vector2Control::WriteValue(const InputValue& value, std::vector<InputControl*>& changed) {
  if (value.kind != InputValue::Kind::Vector2) return;
  Vector2 v = value.AsVector2();
  const long long now = InputSystem::updateCount();
  // Accumulating controls add up writes within one update and start over in the next: (3, 0) then
  // (2, 1) reads (5, 1), and the first write of a later update replaces that sum.
  if (accumulates_ && lastWrite_ == now) v = ReadUnprocessedValue() + v;
  lastWrite_ = now;
  x_->WriteValue(InputValue::Float(v.x), changed);
  y_->WriteValue(InputValue::Float(v.y), changed);
}

// --- StickControl -------------------------------------------------------------------------

StickControl::StickControl(std::string name)
    : Vector2Control(std::move(name), "Stick"),
      up_(std::make_unique<ButtonControl>("up")),
      down_(std::make_unique<ButtonControl>("down")),
      left_(std::make_unique<ButtonControl>("left")),
      right_(std::make_unique<ButtonControl>("right")) {
  AddChild(up_.get());
  AddChild(down_.get());
  AddChild(left_.get());
  AddChild(right_.get());
}

// Applies a radial deadzone: the direction is kept and the length is rescaled. With limits 0.2 and
// 1.0, (0.36, 0.48) has length 0.6, which scales to 0.4 / 0.8 = 0.5, giving (0.3, 0.4).
Vector2 StickControl::ReadValue() const {
  const Vector2 v = ReadUnprocessedValue();
  const InputSettings& s = InputSystem::settings();
  const float m = v.magnitude();
  // Returning early keeps the division by m below away from zero.
  if (m <= 0.f) return Vector2::zero();
  float scaled;
  // Lengths above the maximum become 1. Limits that are equal or reversed take that branch too,
  // which avoids a zero or negative divisor.
  if (m < s.defaultDeadzoneMin) scaled = 0.f;
  else if (m > s.defaultDeadzoneMax || s.defaultDeadzoneMax <= s.defaultDeadzoneMin) scaled = 1.f;
  else scaled = (m - s.defaultDeadzoneMin) / (s.defaultDeadzoneMax - s.defaultDeadzoneMin);
  return scaled == 0.f ? Vector2::zero() : v * (scaled / m);
}

void StickControl::WriteValue(const InputValue& value, std::vector<InputControl*>& changed) {
  const size_t before = changed.size();
  Vector2Control::WriteValue(value, changed);
  // The direction buttons depend only on x and y, so they are left alone when neither axis
  // changed.
  if (changed.size() != before) UpdateDirections(changed);
}

// Covers an axis being written directly, without going through the stick's own WriteValue.
void StickControl::OnDescendantChanged(std::vector<InputControl*>& changed) {
  for (InputControl* c : changed)
    if (c == x_.get() || c == y_.get()) {
      UpdateDirections(changed);
      // Must leave the loop at once: UpdateDirections may append to the vector being iterated and
      // invalidate its iterators.
      return;
    }
}

void StickControl::UpdateDirections(std::vector<InputControl*>& changed) {
  // Uses the value after the deadzone, so drift inside it presses nothing. A result of (-0.3, 0.4)
  // writes left 0.3 and up 0.4, with right and down 0.
  const Vector2 v = ReadValue();
  up_->WriteValue(InputValue::Float(std::max(v.y, 0.f)), changed);
  down_->WriteValue(InputValue::Float(std::max(-v.y, 0.f)), changed);
  left_->WriteValue(InputValue::Float(std::max(-v.x, 0.f)), changed);
  right_->WriteValue(InputValue::Float(std::max(v.x, 0.f)), changed);
}

// --- DpadControl --------------------------------------------------------------------------

DpadControl::DpadControl(std::string name)
    : Vector2Control(std::move(name), "Dpad"),
      up_(std::make_unique<ButtonControl>("up")),
      down_(std::make_unique<ButtonControl>("down")),
      left_(std::make_unique<ButtonControl>("left")),
      right_(std::make_unique<ButtonControl>("right")) {
  AddChild(up_.get());
  AddChild(down_.get());
  AddChild(left_.get());
  AddChild(right_.get());
}

// Works the opposite way from a stick: the four buttons are the source and the axes are derived
// from them. (-1, 0.5) sets left to 1 and up to 0.5, and the axes then read back the same pair.
void DpadControl::WriteValue(const InputValue& value, std::vector<InputControl*>& changed) {
  if (value.kind != InputValue::Kind::Vector2) return;
  auto clamp01 = [](float f) { return std::clamp(std::isfinite(f) ? f : 0.f, 0.f, 1.f); };
  up_->WriteValue(InputValue::Float(clamp01(value.y)), changed);
  down_->WriteValue(InputValue::Float(clamp01(-value.y)), changed);
  left_->WriteValue(InputValue::Float(clamp01(-value.x)), changed);
  right_->WriteValue(InputValue::Float(clamp01(value.x)), changed);
  // Has to come after all four writes, since it reads the buttons.
  UpdateAxes(changed);
}

void DpadControl::OnDescendantChanged(std::vector<InputControl*>& changed) {
  for (InputControl* c : changed)
    if (c == up_.get() || c == down_.get() || c == left_.get() || c == right_.get()) {
      UpdateAxes(changed);
      // Leaves the loop because UpdateAxes may have grown the vector being iterated.
      return;
    }
}

// Opposite buttons cancel out: left and right both at 1 give x = 0.
void DpadControl::UpdateAxes(std::vector<InputControl*>& changed) {
  x_->WriteValue(InputValue::Float(right_->ReadValue() - left_->ReadValue()), changed);
  y_->WriteValue(InputValue::Float(up_->ReadValue() - down_->ReadValue()), changed);
}

// --- TouchControl -------------------------------------------------------------------------

namespace {
// Shared by all touch controls and incremented before use, so the first touch gets id 1.
int g_nextTouchId = 0;
}

TouchControl::TouchControl(std::string name)
    : InputControl(std::move(name), "Touch", InputValue::Kind::Vector2),
      press_(std::make_unique<ButtonControl>("press")),
      position_(std::make_unique<Vector2Control>("position")),
      delta_(std::make_unique<Vector2Control>("delta")),
      touchId_(std::make_unique<AxisControl>("touchId")) {
  // Several moves in one update add up: positions 10, 13, 15 along an axis write deltas 3 and 2,
  // and delta reads 5.
  delta_->set_accumulates(true);
  AddChild(press_.get());
  AddChild(position_.get());
  AddChild(delta_.get());
  AddChild(touchId_.get());
}

// A value written to the touch itself is a position; pressing goes through the press child.
void TouchControl::WriteValue(const InputValue& value, std::vector<InputControl*>& changed) {
  const size_t before = changed.size();
  position_->WriteValue(value, changed);
  if (changed.size() != before) OnDescendantChanged(changed);
}

// Derives delta, phase and touch id by comparing position and press with the values remembered
// from the previous run, so it does not matter which child was written.
void TouchControl::OnDescendantChanged(std::vector<InputControl*>& changed) {
  const long long now = InputSystem::updateCount();
  auto setPhase = [&](TouchPhase p) {
    // A touch that began in this update reports Began even when it also moved.
    if (p == TouchPhase::Moved && phase_ == TouchPhase::Began && phaseUpdate_ == now) return;
    phase_ = p;
    phaseUpdate_ = now;
  };
  const Vector2 pos = position_->ReadUnprocessedValue();
  const bool pressed = press_->isPressed();
  if (pos.x != lastPosition_.x || pos.y != lastPosition_.y) {
    delta_->WriteValue(InputValue::Vec2(pos - lastPosition_), changed);
    lastPosition_ = pos;
    // Movement counts as Moved only while the touch was already down; on the run where it goes
    // down, Began is set below instead.
    if (pressed && wasPressed_) setPhase(TouchPhase::Moved);
  }
  if (pressed && !wasPressed_) {
    setPhase(TouchPhase::Began);
    touchId_->WriteValue(InputValue::Float(static_cast<float>(++g_nextTouchId)), changed);
  } else if (!pressed && wasPressed_) {
    setPhase(TouchPhase::Ended);
  }
  // Updated last, because the tests above need the previous press state.
  wasPressed_ = pressed;
}

// Moves on a phase left from an earlier update: Began and Moved become Stationary, Ended and
// Canceled become None. A phase set in the current update is kept, so it can be seen for that
// whole update.
void TouchControl::AgePhase() {
  if (phaseUpdate_ == InputSystem::updateCount()) return;
  if (phase_ == TouchPhase::Began || phase_ == TouchPhase::Moved) phase_ = TouchPhase::Stationary;
  else if (phase_ == TouchPhase::Ended || phase_ == TouchPhase::Canceled) phase_ = TouchPhase::None;
}

}  // namespace engine
