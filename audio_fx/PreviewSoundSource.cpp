/*
 * Builds one looping source and lets a restartable coroutine end its playback. Play has no effect
 * until Setup has succeeded, and repeated setups add no second source.
 */
#include "audio_fx/PreviewSoundSource.h"

namespace game {

void PreviewSoundSource::Setup() {
  if (ready_ || !clip) return;
  engine::AudioSource* s = gameObject()->AddComponent<engine::AudioSource>();
  s->set_clip(clip.get());
  s->set_loop(true);
  s->set_outputAudioMixerGroup(output.get());
  s->set_playOnAwake(false);
  source_ = s;
  ready_ = true;
}

void PreviewSoundSource::Play() {
  if (!ready_ || !source_) return;
  // An older timer left running would cut the renewed playback short.
  StopCoroutine(kStopTimer);
  StartCoroutine(kStopTimer);
  if (!source_->isPlaying()) source_->Play();
}

engine::IEnumerator PreviewSoundSource::StopTimer() {
  co_await stopWait_;
  if (source_) source_->Stop();
}

}  // namespace game
