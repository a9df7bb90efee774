#pragma once
// A hit marker effect on a hittable object: shows the marker at a hit point (and sheds a piece when it
// has a shedder). The effect components of the audio and effects layer implement it.
#include "engine/math/Vector.h"

namespace game {

class IHitMarker {
 public:
  virtual ~IHitMarker() = default;
  virtual void ShowAndShed(const engine::Vector3& point) = 0;
};

}  // namespace game
