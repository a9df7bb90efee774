#pragma once
// The background music: one track per music state of the loaded scene's music zone, crossfaded on the
// music mixer (one exposed parameter per state name) in real time, so music changes go on while the
// game is paused.
//
// Zones come from the active scene's build index (SceneUtility); menu scenes play the menu state.
// States: 0 level default, 1 one companion, 2 two or more, 3 a team change in a listed level, 4 the
// sting after every monster is defeated (back to 0 once its clip has played), 5 menu. Changes down
// the intensity list (2 -> 1 -> 0) are calmer and wait: 5 s, or 15 s for 1 -> 0 and 2 -> 1/0; a change
// that is not calmer waits 3 s while a crossfade runs. A newer request replaces a waiting one.
//
// Authored fields (prefab "MusicManager"):
//   "mixer": {"asset": "audio/MusicMixer.mixer"}, "fadeTime": 2, "levelScale": 30, "logBase": 10,
//   "commonTracks": [{"State": 5, "Loop": true, "Clip": {"asset": "audio/music/Menu.clip"}}],
//   "zoneSets": [{"Zone": 0, "Tracks": [...]}],
//   "outputGroups": [{"State": 5, "Group": {"asset": "audio/MusicMixer.mixer", "group": "Menu"}}]
//
// Initialize may run at every level start: handlers are never doubled, and sources whose entry did not
// change keep playing, so a level of the same zone goes on with the music it has.
// Every change of state or zone is logged: "music: zone 0 state Explore". Main thread only.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/BackgroundMusicService.h"
#include "core/Singleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Coroutine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Task.h"

namespace game {

struct MusicTrackEntry {
  int State = 0;
  bool Loop = true;
  engine::Ref<engine::AudioClip> Clip;
  engine::Ref<engine::AudioSource> Source;  // made at run time, not authored

  void Serialize(engine::Archive& a) {
    a("State", State);
    a("Loop", Loop);
    a("Clip", Clip);
  }
};

struct MusicZoneTracks {
  int Zone = 0;
  std::vector<MusicTrackEntry> Tracks;

  void Serialize(engine::Archive& a) {
    a("Zone", Zone);
    a("Tracks", Tracks);
  }
};

struct MusicStateMixerGroup {
  int State = 0;
  engine::Ref<engine::AudioMixerGroup> Group;

  void Serialize(engine::Archive& a) {
    a("State", State);
    a("Group", Group);
  }
};

class MusicPlayer : public Singleton<MusicPlayer, BackgroundMusicService>, public BackgroundMusicService {
 public:
  static constexpr std::string_view kSingletonPrefab = "MusicManager";
  static constexpr int kStateCount = 6;
  static constexpr int kMenuState = 5;
  static constexpr int kStingState = 4;
  static constexpr int kMenuZone = 5;
  // The state names, which are the music mixer's exposed parameters.
  static constexpr std::array<std::string_view, kStateCount> kStateNames = {"Explore", "Companion", "Team",
                                                                            "Feature", "Sting", "Menu"};
  static constexpr const char* kStingReturnRoutine = "StingReturnRoutine";
  static constexpr float kStepSeconds = 0.1f;
  static constexpr float kSilentLevel = 0.0001f;
  static constexpr int kReadyPollMilliseconds = 100;

  MusicPlayer();

  // Starts the set-up (reads the mute setting, installs the handlers, builds the tracks, starts the
  // scene's default state) and returns; arguments are ignored.
  void Initialize(const ServiceArgs& args) override;
  using IGameService::Initialize;
  void SetMuted(bool muted) override;

  // The operations no other code calls.
  void PlayDefaultState();
  void ReturnToDefault();
  void SetState(int state, bool pauseOld);
  void BuildAllTracks();
  void StopWhenMuted();
  float CurrentStateLevel() const { return StateLevel(state_); }

  // The handlers.
  void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
  void OnTeamSizeChanged(int count);
  void OnStingEvent();

  // Name of a state number; empty for numbers outside 0..5.
  static std::string StateName(int state);
  // Number of a state name; 0 for an unknown or empty name.
  static int StateIndex(std::string_view name);
  // The mixer level a state's track fades to: 1.25 for states 1 to 3, else 1.0.
  static float StateLevel(int state);

  engine::IEnumerator StingReturnRoutine();

  void OnDestroy() override;
  void Serialize(engine::Archive& a) override;
  static void Reflect(engine::TypeBuilder<MusicPlayer>& t) {
    t.Coroutine(kStingReturnRoutine, &MusicPlayer::StingReturnRoutine);
  }

  // Read-outs.
  int state() const { return state_; }
  int previousState() const { return previousState_; }
  int zone() const { return zone_; }
  bool muted() const { return muted_; }
  bool ready() const { return ready_; }
  bool switching() const { return switching_; }
  const std::string& currentName() const { return currentName_; }
  const std::string& menuTrackName() const { return menuTrackName_; }
  // The source of a state's track; null when it has none.
  engine::AudioSource* SourceOf(int state) const;
  size_t sourceCount() const { return sources_.size(); }

  // Authored data.
  engine::Ref<engine::AudioMixer> mixer;
  float levelScale = 30.f;
  float logBase = 10.f;
  float fadeTime = 2.f;
  std::vector<MusicZoneTracks> zoneSets;
  std::vector<MusicTrackEntry> commonTracks;
  std::vector<MusicStateMixerGroup> outputGroups;

 private:
  engine::Task<> InitializeAsync();
  engine::Task<> SwitchTo(std::string name, bool pauseOld);
  engine::Task<> WaitUntilReadyAsync();
  void RequestSwitch(const std::string& name, bool pauseOld);
  bool IsNotCalmer(const std::string& name) const;
  float SwitchDelay(bool notCalmer) const;
  engine::IEnumerator CrossfadeRoutine(std::string name, bool pauseOld);
  engine::IEnumerator DelayedSwitchRoutine(std::string name, bool pauseOld, float delay);

  void AddHandlers();
  void RemoveHandlers();
  bool CreateTrackSource(MusicTrackEntry& entry);
  bool BuildZoneTracks();
  void DestroyZoneTracks();
  void StartMenuMusic();
  // previous = state, state = next, and the log line when the zone or the state changed.
  void EnterState(int next);

  bool PlayTrack(const std::string& name);
  void PauseTrack(const std::string& name);
  void StopTrack(const std::string& name);
  float ClipLength(int state) const;
  bool SetMixerLevel(const std::string& name, float value);
  std::string MuteTargetName() const;

  std::map<int, engine::Ref<engine::AudioSource>> sources_;
  engine::WaitForSecondsRealtime step_{kStepSeconds};
  std::vector<std::string> intensity_;
  bool switchStarted_ = false;  // a crossfade has started since creation
  float lastSwitchTime_ = 0.f;
  std::string currentName_;
  std::string menuTrackName_;
  engine::Coroutine pendingSwitch_;
  int zone_ = 0;
  bool muted_ = true;
  bool ready_ = false;
  bool switching_ = false;
  int state_ = 0;
  int previousState_ = 0;
  int loggedZone_ = -1;
  int loggedState_ = -1;
  int sceneLoadedHandler_ = 0;
};

}  // namespace game
