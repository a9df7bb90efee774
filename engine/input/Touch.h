#pragma once
// A touch as the legacy Input reports it.
#include "engine/input/TouchPhase.h"
#include "engine/math/Vector.h"

namespace engine {

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::None;
  int tapCount = 0;
};

}  // namespace engine
