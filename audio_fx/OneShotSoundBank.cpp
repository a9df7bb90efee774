/*
 * Keeps one audio source per interface sound entry and turns cue ids into play and stop calls on
 * them. Initialize builds the sources, then subscribes the feedback handler. PlayCue and StopCue
 * start tasks that wait on ready_, so a cue may be requested before the set-up has run. The play
 * path then checks the mute setting and reaches the source through PlayNow and Find, while fades
 * run as separate coroutines on a source's volume.
 */
#include "audio_fx/OneShotSoundBank.h"

#include <algorithm>

#include "core/GameEvents.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "persistence/UserSettingsStore.h"

namespace game {

SettingsService* OneShotSoundBank::Settings() { return UserSettingsStore::Instance(); }

void OneShotSoundBank::Initialize(const ServiceArgs&) {
  BuildSources();
  Subscribe();
}

void OneShotSoundBank::BuildSources() {
  // Sources made by an earlier set-up that no entry holds any more are dropped.
  std::vector<engine::Ref<engine::AudioSource>> kept;
  for (InterfaceSoundEntry& e : entries) {
    engine::AudioSource* s = e.Source.get();
    // A source is reused only if this bank made it and no earlier entry in this pass has claimed
    // it; two entries holding the same source would otherwise cut each other off.
    const bool ours = s && std::find(ownSources_.begin(), ownSources_.end(), e.Source) != ownSources_.end() &&
                      std::find(kept.begin(), kept.end(), e.Source) == kept.end();
    if (!ours) {
      s = gameObject()->AddComponent<engine::AudioSource>();
      s->set_playOnAwake(false);
      e.Source = s;
    }
    kept.push_back(e.Source);
    if (s->clip() != e.Clip.get()) s->set_clip(e.Clip.get());
    s->set_volume(e.Volume);
    s->set_loop(e.Loop);
    if (e.Output) s->set_outputAudioMixerGroup(e.Output.get());
    // The isPlaying check lets a repeated set-up leave a running sound alone instead of restarting
    // it.
    if (e.PlayOnSetUp && !s->isPlaying()) s->Play();
  }
  for (const auto& old : ownSources_)
    if (old && std::find(kept.begin(), kept.end(), old) == kept.end()) {
      old->Stop();
      engine::Object::Destroy(old.get());
    }
  ownSources_ = std::move(kept);
  // Set last, because this flag releases the tasks polling in WaitUntilReadyAsync.
  ready_ = true;
}

void OneShotSoundBank::Subscribe() {
  GameEvents::FeedbackCue.Remove<&OneShotSoundBank::OnCueEvent>(this);
  GameEvents::FeedbackCue.Add<&OneShotSoundBank::OnCueEvent>(this);
}

void OneShotSoundBank::OnDisable() { GameEvents::FeedbackCue.Remove<&OneShotSoundBank::OnCueEvent>(this); }

void OneShotSoundBank::OnCueEvent(int) { PlayCue(kFeedback); }

InterfaceSoundEntry* OneShotSoundBank::Find(int id) {
  auto it = std::find_if(entries.begin(), entries.end(), [id](const InterfaceSoundEntry& e) { return e.Id == id; });
  return it == entries.end() ? nullptr : &*it;
}

void OneShotSoundBank::PlayPurchase() {
  // The stop path skips the mute check, so the loop ends even when the purchase cue itself is
  // muted.
  StopCue(kHoldLoop);
  PlayCue(kPurchase);
}

void OneShotSoundBank::SetHoldLoop(bool on) {
  if (on) PlayCue(kHoldLoop);
  else StopCue(kHoldLoop);
}

void OneShotSoundBank::PanelOpened(int kind) {
  // One flag serves both kinds. A kind other than 0 or 1 has no cue.
  panelOpen_.Set([this, kind] {
    if (kind == 0) PlayCue(kPanelOpen0);
    else if (kind == 1) PlayCue(kPanelOpen1);
  });
}

void OneShotSoundBank::PanelClosed(int kind) {
  panelOpen_.Reset([this, kind] {
    if (kind == 0) PlayCue(kPanelClose0);
    else if (kind == 1) PlayCue(kPanelClose1);
  });
}

void OneShotSoundBank::PlayCue(int id) { engine::Forget(PlayCueAsync(id)); }
void OneShotSoundBank::StopCue(int id) { engine::Forget(StopCueAsync(id)); }

engine::Task<> OneShotSoundBank::WaitUntilReadyAsync() {
  while (!ready_) co_await engine::Delay(kReadyPollMilliseconds, destroyCancellationToken());
}

engine::Task<> OneShotSoundBank::PlayCueAsync(int id) {
  if (!ready_) co_await WaitUntilReadyAsync();
  // Read after the wait, so the mute setting that counts is the one at play time.
  SettingsService* settings = Settings();
  if (!settings) {
    engine::Debug::LogError("OneShotSoundBank: the settings service is missing; cue " + std::to_string(id) +
                            " not played");
    co_return;
  }
  if (settings->IsChannel0Muted()) co_return;
  PlayNow(id);
}

engine::Task<> OneShotSoundBank::StopCueAsync(int id) {
  if (!ready_) co_await WaitUntilReadyAsync();
  if (InterfaceSoundEntry* e = Find(id))
    if (engine::AudioSource* s = e->Source.get()) s->Stop();
}

void OneShotSoundBank::PlayNow(int id) {
  InterfaceSoundEntry* e = Find(id);
  if (!e) return;
  if (engine::AudioSource* s = e->Source.get()) s->Play();
}

void OneShotSoundBank::Fade(int id, bool lower) {
  InterfaceSoundEntry* e = Find(id);
  if (!e || !e->Source) return;
  // Lowering aims from the authored volume, so repeating it does not lower the aim: 0.9 gives 0.3
  // each time. Raising aims from the current volume: 0.3 gives 0.9, while 0.5 gives 1.5, capped to
  // 1.
  if (lower) StartCoroutine(LowerRoutine(e->Source, e->Volume / 3.f));
  else StartCoroutine(RaiseRoutine(e->Source, std::min(e->Source->volume() * 3.f, 1.f)));
}

engine::IEnumerator OneShotSoundBank::LowerRoutine(engine::Ref<engine::AudioSource> source, float target) {
  // The loop ends on the first step below the target. The test against zero is needed for a target
  // of 0, which a volume held at 0 would satisfy forever.
  while (source && source->volume() >= target && source->volume() > 0.f) {
    source->set_volume(source->volume() - engine::Time::deltaTime() * kFadeRate);
    co_await engine::NextFrame{};
  }
}

engine::IEnumerator OneShotSoundBank::RaiseRoutine(engine::Ref<engine::AudioSource> source, float target) {
  // The engine keeps a volume at or below 1, so the aim is capped there and the fade always ends.
  while (source && source->volume() < target) {
    source->set_volume(source->volume() + engine::Time::deltaTime() * kFadeRate);
    co_await engine::NextFrame{};
  }
}

}  // namespace game
