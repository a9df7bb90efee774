#include "input_camera/SmoothedAxisValue.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace game {

engine::Vector2 SmoothedAxisValue::Process(engine::Vector2 target) {
  // A value that is not a number would stick in the state for good: pass it by untouched.
  if (!std::isfinite(target.x) || !std::isfinite(target.y)) return target;
  const engine::Vector2 value =
      hasValue_ ? engine::Vector2::SmoothDamp(current_, target, velocity_, kSmoothTime, engine::Mathf::Infinity,
                                              engine::Time::deltaTime())
                : target;
  current_ = value;
  hasValue_ = true;
  return current_;
}

}  // namespace game
