#pragma once
// The sound component of every sounding object (and the base of the sound sets): one audio source per
// authored entry, sounds played and stopped by SoundId. Play and Stop are the only way gameplay code
// makes sound effects.
//
// Authored entries, in a prefab or scene (fields of the "SoundPlayer" component or a sound set):
//   "entries": [{"Id": 18, "Clip": {"asset": "audio/clips/DoorsOpen.clip"},
//                "Output": {"asset": "audio/GameMixer.mixer", "group": "Effects"}, "Label": "..."}],
//   "dontPlay": false
// "Id" is the SoundId number; several entries with one id are the variants of that sound. "Output" is
// optional, "Label" is an editor caption. Clips are .clip assets (see engine/audio/AudioClip.h).
//
// Behaviour worth knowing:
// - Silent while the user has muted sound effects (asked of the settings service at Start, then followed
//   through GameEvents::SoundSettingChanged), and for good while "dontPlay" is set. Sounds already playing
//   go on when the flag changes; looping sets restart or stop theirs in OnMuteChanged.
// - A variant of a multi-variant id is drawn uniformly with SceneUtility::SharedRandom().
// - A play without a volume starts at the variant's remembered volume (also after a fade-out left the
//   source silent); Maximize3D and SwitchOff3D hold for that play only.
// - Fades run at 0.5 volume per second of scaled time, one coroutine per variant: a new fade, a stop or a
//   play of the same variant replaces its fade; fades of other variants and other coroutines of the
//   component go on.
// - End callbacks without fade arrive on the main thread through the MainThreadDispatcher, one clip length
//   (truncated to whole milliseconds, unscaled time) after the play, also when the sound was stopped or
//   loops meanwhile; they are dropped when the player was destroyed first.
// - BuildSources may run again after `entries` changed: entries keep their source, new entries get one,
//   sources no entry uses any more are removed, and the lookup is rebuilt without duplicates.
// Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "audio_fx/SoundId.h"
#include "audio_fx/SoundPlayOptions.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

// One variant of a sound.
struct SoundEntry {
  static constexpr const char* kNewLabel = "New sound";

  std::string Label = kNewLabel;  // editor caption; recomposed by SoundPlayer::OnValidate
  SoundId Id = SoundId::MonsterGrowl;
  engine::Ref<engine::AudioSource> Source;  // made by SoundPlayer::BuildSources; not authored
  float RememberedVolume = 0.f;             // the volume the first play left; fade-ins and plain plays go there
  engine::Ref<engine::AudioMixerGroup> Output;
  engine::Ref<engine::AudioClip> Clip;

  // Label, Id, Output, Clip.
  void Serialize(engine::Archive& a);
};

class SoundPlayer : public engine::MonoBehaviour {
 public:
  static constexpr float kNearReach = 18.f;  // maximum hearing distance of a fresh source
  static constexpr float kFarReach = 36.f;   // during a play with Maximize3D
  static constexpr float kFadeRate = 0.5f;   // volume per second of scaled time

  // One fade: the variant and the callback run when it completes.
  struct FadeRequest {
    SoundEntry* entry = nullptr;
    std::function<void()> onEnd;
  };

  // Starts one variant of the id (see the header comment). Nothing happens while muted or "dontPlay", for
  // an id without entries, or (unless options->DontCheckIfPlaying) while a variant of the id plays; the
  // callback is then not invoked. No options is the same as a fresh record.
  void Play(SoundId id, const SoundPlayOptions* options = nullptr, std::function<void()> onEnd = {});
  void Play(SoundId id, const SoundPlayOptions& options, std::function<void()> onEnd = {}) {
    Play(id, &options, std::move(onEnd));
  }
  // Stops the first playing variant of the id, at once or by a fade-out whose end invokes onEnd. A stop
  // without fade, or with nothing playing, never invokes the callback. Works while muted.
  void Stop(SoundId id, bool fade = false, std::function<void()> onEnd = {});
  // The clip length of the first playing variant of the id; 0 when none plays.
  float GetClipLength(SoundId id) const;

  // Creates the sources of `entries` and rebuilds the lookup. Runs at Awake; run it again after changing
  // `entries`.
  void BuildSources();
  // Adds one more variant to the lookup without creating a source (the player keeps a copy; its Source,
  // if any, is used as it is).
  void RegisterEntry(const SoundEntry& entry);

  // The handler of GameEvents::SoundSettingChanged: sets `muted`, then OnMuteChanged.
  void OnSoundSettingChanged(bool muted);

  // A subclass that overrides Awake calls SoundPlayer::Awake first; one that serializes more fields calls
  // SoundPlayer::Serialize.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnValidate() override;
  void Serialize(engine::Archive& a) override;

  std::vector<SoundEntry>& entries() { return entries_; }
  const std::vector<SoundEntry>& entries() const { return entries_; }
  bool muted() const { return muted_; }
  bool dontPlay() const { return dontPlay_; }
  void set_dontPlay(bool value) { dontPlay_ = value; }
  // The variants of an id in lookup order (empty when it has none). Pointers are valid until the next
  // BuildSources or RegisterEntry.
  std::vector<SoundEntry*> Variants(SoundId id);
  // Variant fades under way.
  int activeFadeCount() const;

  // Whole milliseconds of the end-of-clip wait: the clip length times 1000, truncated toward zero.
  static int EndWaitMilliseconds(float seconds);
  // The composed editor caption of an entry that has a clip and an output group.
  static std::string ComposeLabel(const SoundEntry& entry);

 protected:
  // Hooks for the sound sets; empty here.
  virtual void OnStarted() {}
  virtual void OnDestroyed() {}
  virtual void OnMuteChanged() {}

  // The internal steps, for the sets.
  SoundEntry* PickEntry(SoundId id);
  SoundEntry* GetPlayingEntry(SoundId id);
  const SoundEntry* GetPlayingEntry(SoundId id) const;
  bool IsAlreadyPlaying(SoundId id, bool dontCheck) const;

 private:
  // Where a lookup item lives: `entries_` or the registered copies.
  struct EntrySlot {
    uint32_t index = 0;
    bool registered = false;
  };
  struct IdList {
    SoundId id{};
    std::vector<EntrySlot> variants;
  };
  struct ActiveFade {
    engine::Ref<engine::AudioSource> source;
    engine::Coroutine routine;
    uint32_t ticket = 0;
    bool fadingOut = false;
  };

  SoundEntry* Resolve(EntrySlot slot);
  const SoundEntry* Resolve(EntrySlot slot) const;
  IdList* FindList(SoundId id);
  const IdList* FindList(SoundId id) const;
  void AddToLookup(SoundId id, EntrySlot slot);
  engine::AudioSource* CreateAudioSource(SoundEntry& entry);
  void ApplyVolume(SoundEntry& entry, float volume, bool fade);
  void StartPlayback(std::function<void()>& onEnd, bool fade, engine::AudioSource& source, SoundEntry& entry);
  void NotifyAfter(float seconds, std::function<void()> onEnd);
  void StopEntry(bool fade, std::function<void()>& onEnd, SoundEntry& entry);
  void ReportMissingClip(SoundEntry& entry, std::function<void()>& onEnd);
  // Ends the fade of that source, if one runs (its callback then never runs).
  void CancelFade(const engine::AudioSource* source, bool onlyFadeOut = false);
  uint32_t BeginFade(engine::AudioSource* source, bool fadingOut);
  void EndFade(uint32_t ticket);
  engine::IEnumerator FadeInRoutine(FadeRequest request, uint32_t ticket);
  engine::IEnumerator FadeOutRoutine(FadeRequest request, uint32_t ticket);

  std::vector<SoundEntry> entries_;
  std::vector<SoundEntry> registered_;
  std::vector<IdList> lookup_;
  std::vector<engine::Ref<engine::AudioSource>> ownSources_;
  std::vector<ActiveFade> fades_;
  std::vector<SoundId> reportedMissing_;  // ids whose missing clip was logged
  uint32_t nextTicket_ = 0;
  bool muted_ = false;
  bool dontPlay_ = false;
};

}  // namespace game
