#pragma once
// The interface sound bank: a fixed list of interface sounds, each with its own 2D source on the bank's
// object, played or stopped by cue id. Callers use the UiSoundCues operations, each bound to one cue:
//
//   PlayCue0..4 -> cues 0..4, PlayPurchase -> stop 7 then play 5, SetHoldLoop -> play/stop 7,
//   PlayCue8 -> 8, PlayCue9 -> 9, PanelOpened kind 0/1 -> 10/12, PanelClosed kind 0/1 -> 11/13,
//   PlayCue14 -> 14, PlayCue16 -> 16, PlayCue15 -> 15; GameEvents::FeedbackCue (any value) -> 6.
//
// Plays wait (polling every 100 ms) until the sources are built and are skipped while sound effects are
// muted in the settings; stops wait the same way but ignore the mute setting. Initialize may run at
// every level start: the sources are built once and kept (the newest authored values applied), and the
// feedback handler is never doubled, so a cue always plays once.
//
// Authored fields (prefab "SoundManager"): "entries": [{"Id": 10, "Clip": {"asset": "..."},
// "Volume": 1, "Loop": false, "PlayOnSetUp": false, "Output": {"asset": "...", "group": "Interface"}}].
// Main thread only.
#include <string_view>
#include <vector>

#include "core/SetOnceFlag.h"
#include "core/Singleton.h"
#include "core/UiSoundCues.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Task.h"

namespace game {

class SettingsService;

struct InterfaceSoundEntry {
  int Id = 0;
  engine::Ref<engine::AudioClip> Clip;
  float Volume = 1.f;
  engine::Ref<engine::AudioSource> Source;  // made at set-up, not authored
  bool Loop = false;
  bool PlayOnSetUp = false;
  engine::Ref<engine::AudioMixerGroup> Output;

  void Serialize(engine::Archive& a) {
    a("Id", Id);
    a("Clip", Clip);
    a("Volume", Volume);
    a("Loop", Loop);
    a("PlayOnSetUp", PlayOnSetUp);
    a("Output", Output);
  }
};

class OneShotSoundBank : public Singleton<OneShotSoundBank, UiSoundCues>, public UiSoundCues {
 public:
  static constexpr std::string_view kSingletonPrefab = "SoundManager";
  static constexpr int kReadyPollMilliseconds = 100;
  static constexpr float kFadeRate = 0.5f;  // volume per second of scaled time

  // Cue ids.
  enum Cue : int {
    kPurchase = 5,
    kFeedback = 6,
    kHoldLoop = 7,
    kPanelOpen0 = 10,
    kPanelClose0 = 11,
    kPanelOpen1 = 12,
    kPanelClose1 = 13,
  };

  // Builds the sources and subscribes the feedback handler; arguments are ignored.
  void Initialize(const ServiceArgs& args) override;
  using IGameService::Initialize;

  void PlayCue0() override { PlayCue(0); }
  void PlayCue1() override { PlayCue(1); }
  void PlayCue2() override { PlayCue(2); }
  void PlayCue3() override { PlayCue(3); }
  void PlayCue4() override { PlayCue(4); }
  void PlayPurchase() override;
  void SetHoldLoop(bool on) override;
  void PlayCue8() override { PlayCue(8); }
  void PlayCue9() override { PlayCue(9); }
  void PanelOpened(int kind) override;
  void PanelClosed(int kind) override;
  void PlayCue14() override { PlayCue(14); }
  void PlayCue16() override { PlayCue(16); }
  void PlayCue15() override { PlayCue(15); }

  // Fire and forget: waits for the set-up, skipped while sound effects are muted.
  void PlayCue(int id);
  // Fire and forget: waits for the set-up; works while muted.
  void StopCue(int id);
  // Plays the first entry with that id now, without checks; nothing for an unknown id.
  void PlayNow(int id);
  // Lowers an entry to a third of its authored volume, or raises it to three times its current volume
  // (at most the engine's 1.0), at 0.5 per second.
  void Fade(int id, bool lower);
  // GameEvents::FeedbackCue: cue 6 whatever the value.
  void OnCueEvent(int value);

  // The set-up's two halves: the sources (and Ready), and the feedback handler.
  void BuildSources();
  void Subscribe();

  void OnEnable() override { Subscribe(); }
  void OnDisable() override;
  void Serialize(engine::Archive& a) override { a("entries", entries); }

  bool ready() const { return ready_; }
  bool panelOpen() const { return panelOpen_.isSet(); }
  // The first entry with that id; null when none.
  InterfaceSoundEntry* Find(int id);

  std::vector<InterfaceSoundEntry> entries;

  static SettingsService* Settings();

 private:
  engine::Task<> PlayCueAsync(int id);
  engine::Task<> StopCueAsync(int id);
  engine::Task<> WaitUntilReadyAsync();
  engine::IEnumerator LowerRoutine(engine::Ref<engine::AudioSource> source, float target);
  engine::IEnumerator RaiseRoutine(engine::Ref<engine::AudioSource> source, float target);

  bool ready_ = false;
  SetOnceFlag panelOpen_;
  std::vector<engine::Ref<engine::AudioSource>> ownSources_;
};

}  // namespace game
