#pragma once
// The directions a swipe is classified against.
#include <vector>

#include "engine/math/Vector.h"

namespace game {

struct SwipeDirection {
  int id = 0;
  engine::Vector3 direction;  // screen space, z 0; only the direction counts
};

class SwipeDirectionSet {
 public:
  // Marks "no direction": the answer of Nearest for an empty set.
  static constexpr int kNone = -1;

  SwipeDirectionSet() = default;
  explicit SwipeDirectionSet(const std::vector<SwipeDirection>& directions) : directions_(directions) {}

  // The id of the direction with the smallest angle to v; the first of equal angles wins.
  int Nearest(const engine::Vector3& v) const;
  const std::vector<SwipeDirection>& directions() const { return directions_; }
  bool empty() const { return directions_.empty(); }

 private:
  std::vector<SwipeDirection> directions_;
};

}  // namespace game
