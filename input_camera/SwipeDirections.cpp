/*
 * Builds a fresh list of id and vector pairs for a type number. Ids 4 to 7 are diagonals whose
 * slope depends on the set.
 */
#include "input_camera/SwipeDirections.h"

namespace game {

namespace {
const engine::Vector3 kUp(0.f, 1.f, 0.f);
const engine::Vector3 kDown(0.f, -1.f, 0.f);
const engine::Vector3 kLeft(-1.f, 0.f, 0.f);
const engine::Vector3 kRight(1.f, 0.f, 0.f);
}  // namespace

std::vector<SwipeDirection> SwipeDirections::Create(int type) {
  switch (type) {
    case 0:
      return {{2, kLeft}, {3, kRight}};
    case 1:
      return {{0, kUp}, {1, kDown}};
    case 3:
      return {{0, kUp},
              {1, kDown},
              {2, kLeft},
              {3, kRight},
              {4, {-1.f, 1.f, 0.f}},
              {5, {1.f, 1.f, 0.f}},
              {6, {-1.f, -1.f, 0.f}},
              {7, {1.f, -1.f, 0.f}}};
    case 4:
      // There is no up or down entry here: a swipe straight up lies about 27 degrees from both 4
      // and 5, and the tie goes to 4, listed first.
      return {{2, kLeft},
              {3, kRight},
              {4, {-0.5f, 1.f, 0.f}},
              {5, {0.5f, 1.f, 0.f}},
              {6, {-0.5f, -1.f, 0.f}},
              {7, {0.5f, -1.f, 0.f}}};
    case 5:
      return {{0, kUp},
              {1, kDown},
              {4, {-1.f, 0.5f, 0.f}},
              {5, {1.f, 0.5f, 0.f}},
              {6, {-1.f, -0.5f, 0.f}},
              {7, {1.f, -0.5f, 0.f}}};
    case kNoSet:
      return {};
    // Type 2 has no case of its own and ends here, like negative numbers.
    default:
      return {{0, kUp}, {1, kDown}, {2, kLeft}, {3, kRight}};
  }
}

}  // namespace game
