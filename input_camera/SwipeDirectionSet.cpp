/*
 * Scans the stored directions for the one closest in angle to a vector.
 */
#include "input_camera/SwipeDirectionSet.h"

#include <limits>

namespace game {

int SwipeDirectionSet::Nearest(const engine::Vector3& v) const {
  int best = kNone;
  float bestAngle = std::numeric_limits<float>::max();
  for (const SwipeDirection& d : directions_) {
    const float angle = engine::Vector3::Angle(v, d.direction);
    // Strict, so a tie keeps the earlier entry.
    if (angle < bestAngle) {
      bestAngle = angle;
      best = d.id;
    }
  }
  return best;
}

}  // namespace game
