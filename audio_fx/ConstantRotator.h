#pragma once
// Turns its object at a constant angular speed, in its own space (mode 0) or world space (mode 1);
// any other mode leaves it still.
#include "engine/core/MonoBehaviour.h"

namespace game {

class ConstantRotator : public engine::MonoBehaviour {
 public:
  static constexpr int kSelf = 0;
  static constexpr int kWorld = 1;

  void Update() override;
  void Serialize(engine::Archive& a) override;

  engine::Vector3 axes = engine::Vector3::zero();  // Rotate axises by degrees per second
  int spaceMode = kSelf;
};

}  // namespace game
