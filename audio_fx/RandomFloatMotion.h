#pragma once
// Lets its object drift around its start position on a smooth pseudo-random path, within a box of
// two amplitudes per axis. It sets the position every frame.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class RandomFloatMotion : public engine::MonoBehaviour {
 public:
  void Awake() override;
  void Update() override;
  void Serialize(engine::Archive& a) override;

  // The offset from the start position at engine time `time` (before the amplitude).
  engine::Vector3 OffsetAt(float time) const;

  float speed = 0.2f;
  float amplitude = 0.2f;
  engine::Ref<engine::Transform> ownTransform;
  engine::Vector3 startPosition;
  engine::Vector3 a;
  engine::Vector3 b;
  engine::Vector3 c;
};

}  // namespace game
