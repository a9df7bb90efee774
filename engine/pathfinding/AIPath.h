#pragma once
// The path-finding kit's mover of an AI character, headless: its settings and destination only. It
// computes no path and moves nothing yet; characters hold it for the movement code built on it.
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector.h"

namespace engine {

class AIPath : public MonoBehaviour {
 public:
  float maxSpeed = 5.f;
  bool canMove = true;
  // Where the agent heads; the agent's own position until set.
  Vector3 destination{};
  bool isStopped = false;

  void Serialize(Archive& a) override;
};

}  // namespace engine
