/*
 * Drives one shared weight across the blend shapes of several meshes. Awake caches each renderer
 * with its shape count, SwitchTo picks the coroutine, and the coroutine passes the weight to
 * ApplyWeight once a frame.
 */
#include "audio_fx/BlendShapeAnimator.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/render/Mesh.h"

namespace game {

void BlendShapeAnimator::Serialize(engine::Archive& a) {
  a("renderers", renderers);
  a("maximumWeight", maximumWeight);
}

void BlendShapeAnimator::Awake() {
  targets.clear();
  for (const auto& r : renderers) {
    engine::SkinnedMeshRenderer* renderer = r.get();
    if (!renderer) {
      engine::Debug::LogError("BlendShapeAnimator: a renderer of '" + name() + "' is not set");
      continue;
    }
    const engine::Mesh* mesh = renderer->sharedMesh();
    // A renderer without a mesh gets a count of 0, so ApplyWeight passes over it. The count is not
    // read again if the mesh changes later.
    targets.push_back({renderer, mesh ? mesh->blendShapeCount() : 0});
  }
}

void BlendShapeAnimator::SwitchTo(int newState, const char* routine) {
  if (renderers.empty() || state == newState) return;
  state = newState;
  // Both coroutines change the same weight, so the old one has to stop before the new one starts.
  // The routine string must match a name given in Reflect.
  StopAllCoroutines();
  StartCoroutine(routine);
}

void BlendShapeAnimator::SetState0() { SwitchTo(0, "FallWeight"); }
void BlendShapeAnimator::SetState1() { SwitchTo(1, "RiseWeight"); }

void BlendShapeAnimator::ApplyWeight(float value) {
  for (const BlendShapeTarget& target : targets) {
    engine::SkinnedMeshRenderer* renderer = target.renderer.get();
    if (!renderer) continue;
    for (int i = 0; i < target.blendShapeCount; ++i) renderer->SetBlendShapeWeight(i, value);
  }
}

engine::IEnumerator BlendShapeAnimator::RiseWeight() {
  while (weight <= maximumWeight) {
    ApplyWeight(weight);
    weight += engine::Time::deltaTime() * kWeightPerSecond;
    co_await engine::NextFrame{};
  }
  // Takes off the overshoot, so a later fall starts at the maximum: from 49 with a 0.02 s frame,
  // the step of 2 gives 51, and a maximum of 50 brings it back to 50.
  weight = maximumWeight;
}

engine::IEnumerator BlendShapeAnimator::FallWeight() {
  while (weight >= 0.f) {
    ApplyWeight(weight);
    weight -= engine::Time::deltaTime() * kWeightPerSecond;
    co_await engine::NextFrame{};
  }
  weight = 0.f;
}

}  // namespace game
