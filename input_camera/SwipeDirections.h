#pragma once
// The authored direction sets of the swipe reader, by type number.
#include <vector>

#include "input_camera/SwipeDirectionSet.h"

namespace game {

class SwipeDirections {
 public:
  SwipeDirections() = delete;

  // Type 6 has no set.
  static constexpr int kNoSet = 6;

  // 0: left/right; 1: up/down; 3: four ways and four diagonals; 4: left/right and four steep
  // diagonals; 5: up/down and four flat diagonals; 6: none (empty); any other: four ways.
  static std::vector<SwipeDirection> Create(int type);
};

}  // namespace game
