/*
 * Both flickers draw their pauses once in Start, then run a coroutine that circles through the
 * list and makes one change after each wait. The pauses must be drawn before the coroutine starts,
 * since an empty list ends it at once. While the light or renderer is missing, changes are skipped
 * but the waits go on.
 */
#include "world/objects/Flicker.h"

#include "engine/core/Archive.h"
#include "engine/math/Random.h"

namespace game {

void FlickeringLight::Start() {
  LoopingSoundSet::Start();
  BuildPauses();
  loopState_ = 1;  // the loop follows the mute setting from now on
  PlaySound();
  StartCoroutine(kRoutine);
}

void FlickeringLight::BuildPauses() {
  for (int i = 0; i < kPauseCount; ++i)
    pauses_.push_back(fast ? engine::Random::Range(kFastMin, kFastMax) : engine::Random::Range(kSlowMin, kSlowMax));
}

void FlickeringLight::PlaySound() {
  SoundPlayOptions options;
  options.Loop = true;
  options.Fade = true;
  Play(SoundId::FlickeringLight, options);
}

void FlickeringLight::SetRandomIntensity() {
  if (engine::Light* l = light_.get()) l->set_intensity(engine::Random::Range(minIntensity, maxIntensity));
}

engine::IEnumerator FlickeringLight::Flicker() {
  // With nothing to await, the endless loop below would never yield and would hang the frame.
  if (pauses_.empty()) co_return;
  for (;;) {
    for (size_t i = 0; i < pauses_.size(); ++i) {
      if (i > 0) SetRandomIntensity();
      co_await engine::WaitForSeconds{pauses_[i]};
    }
    SetRandomIntensity();
  }
}

void FlickeringLight::Serialize(engine::Archive& a) {
  LoopingSoundSet::Serialize(a);
  a("light", light_);
  a("minIntensity", minIntensity);
  a("maxIntensity", maxIntensity);
  a("fast", fast);
}

void FlickeringRenderer::Awake() { target_ = gameObject()->GetComponent<engine::Renderer>(); }

void FlickeringRenderer::Start() {
  BuildPauses();
  StartCoroutine(kRoutine);
}

void FlickeringRenderer::BuildPauses() {
  for (int i = 0; i < kPauseCount; ++i) pauses_.push_back(static_cast<float>(engine::Random::Range(1, 7)));
}

engine::IEnumerator FlickeringRenderer::Flicker() {
  if (pauses_.empty()) co_return;
  const auto toggle = [this] {
    if (engine::Renderer* r = target_.get()) r->set_enabled(!r->enabled());
  };
  for (;;) {
    for (size_t i = 0; i < pauses_.size(); ++i) {
      if (i > 0) toggle();
      co_await engine::WaitForSeconds{pauses_[i]};
    }
    // Five pauses give five toggles a pass, an odd number, so the next pass starts in the opposite
    // state and the visible pattern repeats after ten pauses.
    toggle();
  }
}

}  // namespace game
