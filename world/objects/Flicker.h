#pragma once
// Level objects that flicker: a light whose intensity changes after each pause (with its looping
// sound, in step with the mute setting) and a renderer switched on and off. Five pause lengths are
// drawn at start and repeat for as long as the flicker runs.
#include <vector>

#include "audio_fx/LoopingSoundSet.h"
#include "engine/core/Coroutine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

namespace game {

class FlickeringLight : public LoopingSoundSet {
 public:
  static constexpr const char* kRoutine = "Flicker";
  static constexpr int kPauseCount = 5;
  static constexpr float kFastMin = 0.01f, kFastMax = 0.1f;
  static constexpr float kSlowMin = 0.1f, kSlowMax = 0.5f;

  float minIntensity = 5.0f;
  float maxIntensity = 10.0f;
  bool fast = false;

  static void Reflect(engine::TypeBuilder<FlickeringLight>& t) {
    t.Coroutine(kRoutine, &FlickeringLight::Flicker);
    t.Method("PlaySound", &FlickeringLight::PlaySound);
    t.Method("StopFlicker", &FlickeringLight::StopFlicker);
  }

  void Start() override;
  // Appends five pauses (a second call appends five more).
  void BuildPauses();
  void PlaySound();
  // The light keeps its last intensity; the sound plays on.
  void StopFlicker() { StopCoroutine(kRoutine); }

  const std::vector<float>& pauses() const { return pauses_; }
  void set_light(engine::Light* l) { light_ = l; }
  void Serialize(engine::Archive& a) override;

 protected:
  void OnMuteChanged() override { PlayOrStop(SoundId::FlickeringLight, false); }

 private:
  engine::IEnumerator Flicker();
  void SetRandomIntensity();

  engine::Ref<engine::Light> light_;
  std::vector<float> pauses_;
};

class FlickeringRenderer : public engine::MonoBehaviour {
 public:
  static constexpr const char* kRoutine = "Flicker";
  static constexpr int kPauseCount = 5;

  static void Reflect(engine::TypeBuilder<FlickeringRenderer>& t) {
    t.Coroutine(kRoutine, &FlickeringRenderer::Flicker);
    t.Method("StopFlicker", &FlickeringRenderer::StopFlicker);
  }

  void Awake() override;
  void Start() override;
  // Appends five pauses of 1 to 6 whole seconds.
  void BuildPauses();
  void StopFlicker() { StopCoroutine(kRoutine); }

  const std::vector<float>& pauses() const { return pauses_; }
  engine::Renderer* target() const { return target_.get(); }

 private:
  engine::IEnumerator Flicker();

  engine::Ref<engine::Renderer> target_;
  std::vector<float> pauses_;
};

}  // namespace game
