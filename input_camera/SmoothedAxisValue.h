#pragma once
// The direction filter of the gamepad sets: the facing read from the stick each tick is smoothed
// (a damped spring, Vector2::SmoothDamp) so the player turns smoothly instead of snapping. The first
// value is taken as it is; Reset touches only the aim accumulators, never the smoothing state.
#include "engine/math/Vector.h"
#include "input_camera/DirectionInputFilter.h"

namespace game {

class SmoothedAxisValue : public DirectionInputFilter {
 public:
  static constexpr float kSmoothTime = 0.09f;

  SmoothedAxisValue() = default;

  // One smoothing step towards the target over the frame's delta time; returns the new value.
  engine::Vector2 Process(engine::Vector2 target) override;

  engine::Vector2 currentValue() const { return current_; }
  bool hasValue() const { return hasValue_; }
  engine::Vector2 velocity() const { return velocity_; }

 private:
  engine::Vector2 current_;
  bool hasValue_ = false;
  engine::Vector2 velocity_;
};

}  // namespace game
