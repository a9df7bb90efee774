#pragma once
// Turns a direction into the player's facing and a drag into an aim value.
#include "engine/math/Vector.h"

namespace game {

class IDirectionInputFilter {
 public:
  virtual ~IDirectionInputFilter() = default;
  // Euler angles (0, yaw, 0): yaw is the compass angle of the direction, clockwise from +y, in [0, 360).
  virtual engine::Vector3 StickToYaw(engine::Vector2 direction, bool smoothed) = 0;
  // Adds one step to the aim accumulator and returns the aim value, each axis about 0 to 1.
  virtual engine::Vector2 AccumulateDrag(engine::Vector2 delta) = 0;
  // Puts the aim accumulator back to its start; the aim value is then (0.5, 0.1).
  virtual void Reset() = 0;
};

}  // namespace game
