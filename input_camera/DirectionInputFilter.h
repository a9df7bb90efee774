#pragma once
// The direction filter of the keyboard-and-mouse handler set: no smoothing (Process is the identity).
#include "input_camera/IDirectionInputFilter.h"

namespace game {

class DirectionInputFilter : public IDirectionInputFilter {
 public:
  static constexpr float kStartX = 0.05f;
  static constexpr float kStartY = 0.01f;
  // The accumulator range that steps may start in, and the scale of the result.
  static constexpr float kDragRange = 0.1f;

  DirectionInputFilter() = default;

  engine::Vector3 StickToYaw(engine::Vector2 direction, bool smoothed) override;
  engine::Vector2 AccumulateDrag(engine::Vector2 delta) override;
  void Reset() override;

  // The yaw in degrees of a direction (0 for the zero vector and for values that are not numbers).
  static float YawOf(engine::Vector2 direction);
  // One drag step on an accumulator, both axes divided by the screen width; returns accumulator / 0.1.
  // A step that starts outside [0, 0.1] and points further out is refused; a delta that is not finite
  // is ignored, so the accumulator never leaves the finite range.
  static engine::Vector2 StepDrag(engine::Vector2& accumulator, engine::Vector2 delta);

  // The smoothing step applied before StickToYaw when asked to smooth.
  virtual engine::Vector2 Process(engine::Vector2 value) { return value; }

  float accumulatorX() const { return accumulatorX_; }
  float accumulatorY() const { return accumulatorY_; }

 protected:
  float accumulatorX_ = kStartX;
  float accumulatorY_ = kStartY;
};

}  // namespace game
