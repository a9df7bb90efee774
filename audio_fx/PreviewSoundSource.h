#pragma once
// Plays one looping preview clip on request and stops it once a one-second real-time timer, restarted by
// every request, runs out; so a stream of requests (a slider being dragged) keeps one playback going,
// also while the game is paused. Without a clip it stays inactive and ignores requests.
// Fields: "clip": {"asset": "..."}, "output": {"asset": "...", "group": "..."}. Main thread only.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/MonoBehaviour.h"

namespace game {

class PreviewSoundSource : public engine::MonoBehaviour {
 public:
  static constexpr const char* kStopTimer = "StopTimer";
  static constexpr float kStopSeconds = 1.f;

  // Builds the source when a clip is set (run at Awake).
  void Setup();
  // Restarts the stop timer; starts the clip unless it plays already.
  void Play();
  engine::IEnumerator StopTimer();

  void Awake() override { Setup(); }
  void Serialize(engine::Archive& a) override {
    a("clip", clip);
    a("output", output);
  }
  static void Reflect(engine::TypeBuilder<PreviewSoundSource>& t) {
    t.Coroutine(kStopTimer, &PreviewSoundSource::StopTimer);
  }

  bool ready() const { return ready_; }
  engine::AudioSource* source() const { return source_.get(); }

  engine::Ref<engine::AudioClip> clip;
  engine::Ref<engine::AudioMixerGroup> output;

 private:
  engine::WaitForSecondsRealtime stopWait_{kStopSeconds};
  engine::Ref<engine::AudioSource> source_;
  bool ready_ = false;
};

}  // namespace game
