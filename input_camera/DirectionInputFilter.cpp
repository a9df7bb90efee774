/*
 * Converts direction vectors to yaw angles and gathers drag deltas into a two-axis accumulator.
 * AccumulateDrag carries its state between calls through StepDrag, and Reset restores the starting
 * values.
 */
#include "input_camera/DirectionInputFilter.h"

#include <cmath>

#include "engine/core/Application.h"

namespace game {

namespace {

constexpr float kRadToDeg = 57.29578f;

// One axis of a drag step: refused when it starts outside the range and points further out.
void StepAxis(float& value, float delta, float width) {
  if (!std::isfinite(delta)) return;
  // The range is tested before the step, so one step can overshoot: 0.09 plus 100/1000 gives 0.19.
  // Further positive steps are then refused, while negative ones still bring it back.
  if ((value <= DirectionInputFilter::kDragRange && delta > 0.f) || (value >= 0.f && delta < 0.f))
    value += delta / width;
}

}  // namespace

float DirectionInputFilter::YawOf(engine::Vector2 d) {
  const float x = d.x;
  const float y = d.y;
  // Yaw 0 is +y and grows clockwise: (1, 1) gives 90 - 45 = 45, and (-1, 1) gives 270 + 45 = 315.
  if (x > 0.f && y != 0.f) return 90.f - std::atan(y / x) * kRadToDeg;
  if (x < 0.f && y != 0.f) return 270.f - std::atan(y / x) * kRadToDeg;
  if (y > 0.f && x == 0.f) return 0.f;
  if (y < 0.f && x == 0.f) return 180.f;
  if (x > 0.f) return 90.f;
  if (x < 0.f) return 270.f;
  return 0.f;
}

engine::Vector3 DirectionInputFilter::StickToYaw(engine::Vector2 direction, bool smoothed) {
  if (smoothed) direction = Process(direction);
  return {0.f, YawOf(direction), 0.f};
}

engine::Vector2 DirectionInputFilter::StepDrag(engine::Vector2& accumulator, engine::Vector2 delta) {
  const float width = static_cast<float>(engine::Screen::width());
  StepAxis(accumulator.x, delta.x, width);
  StepAxis(accumulator.y, delta.y, width);
  // From the starting values 0.05 and 0.01, a zero delta returns 0.5 and 0.1.
  return {accumulator.x / kDragRange, accumulator.y / kDragRange};
}

engine::Vector2 DirectionInputFilter::AccumulateDrag(engine::Vector2 delta) {
  engine::Vector2 acc(accumulatorX_, accumulatorY_);
  const engine::Vector2 result = StepDrag(acc, delta);
  accumulatorX_ = acc.x;
  accumulatorY_ = acc.y;
  return result;
}

void DirectionInputFilter::Reset() {
  accumulatorX_ = kStartX;
  accumulatorY_ = kStartY;
}

}  // namespace game
