#pragma once
// Moves every blend-shape weight of a set of skinned meshes together: up to a maximum (state 1) or
// down to zero (state 0), 100 weight units per second. Switching stops the move in progress, which
// goes on from the current weight; asking for the current state again does nothing.
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace game {

struct BlendShapeTarget {
  engine::Ref<engine::SkinnedMeshRenderer> renderer;
  int blendShapeCount = 0;
};

class BlendShapeAnimator : public engine::MonoBehaviour {
 public:
  static constexpr int kStateNone = 2;
  static constexpr float kWeightPerSecond = 100.f;

  void Awake() override;
  void Serialize(engine::Archive& a) override;

  // Falls to zero.
  void SetState0();
  // Rises to the maximum weight.
  void SetState1();
  void ApplyWeight(float value);

  engine::IEnumerator FallWeight();
  engine::IEnumerator RiseWeight();
  static void Reflect(engine::TypeBuilder<BlendShapeAnimator>& t) {
    t.Method("SetState0", &BlendShapeAnimator::SetState0);
    t.Method("SetState1", &BlendShapeAnimator::SetState1);
    t.Coroutine("FallWeight", &BlendShapeAnimator::FallWeight);
    t.Coroutine("RiseWeight", &BlendShapeAnimator::RiseWeight);
  }

  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> renderers;
  float maximumWeight = 0.f;
  float weight = 0.f;
  int state = kStateNone;
  std::vector<BlendShapeTarget> targets;

 private:
  void SwitchTo(int newState, const char* routine);
};

}  // namespace game
