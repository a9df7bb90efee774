/*
 * Plays background music by state, with one audio source per state and a mixer parameter named
 * after it. Set-up reads the mute setting, builds the sources and starts the menu or default
 * music. Game events then go through SetState and SwitchTo to RequestSwitch, which starts a
 * crossfade at once or after a delay. The state field holds what was last asked for, while the
 * current name changes only when a crossfade ends, so the two differ during a wait or fade.
 * Entering another zone replaces the zone's sources.
 */
#include "audio_fx/MusicPlayer.h"

#include <algorithm>

#include <fmt/format.h>

#include "audio_fx/VolumeMath.h"
#include "core/GameEvents.h"
#include "core/LevelUtility.h"
#include "core/SceneUtility.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "persistence/UserSettingsStore.h"

namespace game {

// States 0 to 2 in rising order of intensity; IsNotCalmer compares positions in this list.
MusicPlayer::MusicPlayer() {
  for (int s = 0; s < 3; ++s) intensity_.push_back(StateName(s));
}

// A state out of range gives an empty name, which the track methods and the crossfade take as
// nothing to do.
std::string MusicPlayer::StateName(int state) {
  if (state < 0 || state >= kStateCount) return {};
  return std::string(kStateNames[static_cast<size_t>(state)]);
}

// An unknown or empty name also gives 0, so callers that must tell the two apart test for an empty
// name first.
int MusicPlayer::StateIndex(std::string_view name) {
  for (int s = 0; s < kStateCount; ++s)
    if (kStateNames[static_cast<size_t>(s)] == name) return s;
  return 0;
}

float MusicPlayer::StateLevel(int state) { return state >= 1 && state <= 3 ? 1.25f : 1.f; }

void MusicPlayer::Serialize(engine::Archive& a) {
  a("mixer", mixer);
  a("levelScale", levelScale);
  a("logBase", logBase);
  a("fadeTime", fadeTime);
  a("zoneSets", zoneSets);
  a("commonTracks", commonTracks);
  a("outputGroups", outputGroups);
}

// ---- set-up

void MusicPlayer::Initialize(const ServiceArgs&) { engine::Forget(InitializeAsync()); }

engine::Task<> MusicPlayer::InitializeAsync() {
  SettingsService* settings = UserSettingsStore::Instance();
  if (!settings) {
    engine::Debug::LogError("MusicPlayer.Initialize: the settings service is missing");
    co_return;
  }
  // The component can be destroyed during the await, so no member may be touched until this
  // reference has been tested.
  engine::Ref<MusicPlayer> self(this);
  const bool muted = co_await settings->IsChannel1MutedAsync();
  if (!self) co_return;  // destroyed while the settings loaded
  muted_ = muted;
  // Set before the first SwitchTo, which would otherwise poll in WaitUntilReadyAsync.
  ready_ = true;
  AddHandlers();
  for (MusicTrackEntry& entry : commonTracks)
    if (!CreateTrackSource(entry)) co_return;
  const bool menu = SceneUtility::IsMenuScene();
  if (!menu) {
    if (!BuildZoneTracks()) co_return;
    // Set only after the tracks are built, because DestroyZoneTracks later uses it to find the set
    // to remove.
    zone_ = SceneUtility::MusicZoneOfActiveScene();
  }
  if (menu) {
    StartMenuMusic();
  } else {
    EnterState(0);
    engine::Forget(SwitchTo(StateName(0), false));
  }
  if (muted_) StopWhenMuted();
}

void MusicPlayer::AddHandlers() {
  // Removing first keeps a repeated set-up from subscribing twice.
  RemoveHandlers();
  GameEvents::TeamSizeChanged.Add<&MusicPlayer::OnTeamSizeChanged>(this);
  GameEvents::MonstersCleared.Add<&MusicPlayer::OnStingEvent>(this);
  engine::Ref<MusicPlayer> self(this);
  sceneLoadedHandler_ = engine::SceneManager::sceneLoaded().Add([self](engine::Scene scene, engine::LoadSceneMode mode) {
    if (MusicPlayer* p = self.get()) p->OnSceneLoaded(scene, mode);
  });
}

void MusicPlayer::RemoveHandlers() {
  GameEvents::TeamSizeChanged.Remove<&MusicPlayer::OnTeamSizeChanged>(this);
  GameEvents::MonstersCleared.Remove<&MusicPlayer::OnStingEvent>(this);
  if (sceneLoadedHandler_ != 0) engine::SceneManager::sceneLoaded().Remove(sceneLoadedHandler_);
  sceneLoadedHandler_ = 0;
}

void MusicPlayer::OnDestroy() { RemoveHandlers(); }

// Gives the entry's state a source, keeping, replacing or adding one. False means that no output
// group matches the state, and callers stop building at that point.
bool MusicPlayer::CreateTrackSource(MusicTrackEntry& entry) {
  const auto group = std::find_if(outputGroups.begin(), outputGroups.end(),
                                  [&](const MusicStateMixerGroup& g) { return g.State == entry.State; });
  if (group == outputGroups.end()) {
    engine::Debug::LogError(fmt::format("MusicPlayer: no output group is set for music state {}; set-up stopped",
                                        entry.State));
    return false;
  }
  if (auto it = sources_.find(entry.State); it != sources_.end()) {
    engine::AudioSource* old = it->second.get();
    // The same track again (a repeated set-up): the running source stays, so the music goes on.
    if (old && old->clip() == entry.Clip.get()) {
      old->set_loop(entry.Loop);
      old->set_outputAudioMixerGroup(group->Group.get());
      entry.Source = old;
      return true;
    }
    if (old) {
      old->Stop();
      engine::Object::Destroy(old);
    }
    sources_.erase(it);
    if (currentName_ == StateName(entry.State)) currentName_.clear();  // its new track must be started
  }
  engine::AudioSource* source = gameObject()->AddComponent<engine::AudioSource>();
  source->set_playOnAwake(false);
  source->set_clip(entry.Clip.get());
  source->set_loop(entry.Loop);
  source->set_outputAudioMixerGroup(group->Group.get());
  entry.Source = source;
  sources_[entry.State] = source;
  return true;
}

// Uses the set of the active scene's zone, or the set of zone 0 when that zone has none. Entries
// built before a failing one stay in place.
bool MusicPlayer::BuildZoneTracks() {
  const int zone = SceneUtility::MusicZoneOfActiveScene();
  auto set = std::find_if(zoneSets.begin(), zoneSets.end(), [&](const MusicZoneTracks& z) { return z.Zone == zone; });
  if (set == zoneSets.end())
    set = std::find_if(zoneSets.begin(), zoneSets.end(), [](const MusicZoneTracks& z) { return z.Zone == 0; });
  if (set == zoneSets.end()) {
    engine::Debug::LogError(fmt::format("MusicPlayer: no tracks for music zone {} nor zone 0; set-up stopped", zone));
    return false;
  }
  for (MusicTrackEntry& entry : set->Tracks)
    if (!CreateTrackSource(entry)) return false;
  return true;
}

void MusicPlayer::DestroyZoneTracks() {
  auto set = std::find_if(zoneSets.begin(), zoneSets.end(), [&](const MusicZoneTracks& z) { return z.Zone == zone_; });
  if (set == zoneSets.end()) return;
  for (MusicTrackEntry& entry : set->Tracks) {
    auto it = sources_.find(entry.State);
    // Another entry may have taken over this state since, and its source must survive.
    if (it == sources_.end() || it->second.get() != entry.Source.get()) continue;  // not this set's source
    if (engine::AudioSource* s = it->second.get()) {
      s->Stop();
      engine::Object::Destroy(s);
    }
    sources_.erase(it);
    entry.Source = nullptr;
  }
}

void MusicPlayer::BuildAllTracks() {
  for (MusicTrackEntry& entry : commonTracks)
    if (!CreateTrackSource(entry)) return;
  if (!SceneUtility::IsMenuScene()) BuildZoneTracks();
}

// ---- state changes

void MusicPlayer::EnterState(int next) {
  previousState_ = state_;
  state_ = next;
  if (state_ == loggedState_ && zone_ == loggedZone_) return;
  loggedState_ = state_;
  loggedZone_ = zone_;
  const std::string name = StateName(state_);
  engine::Debug::Log(fmt::format("music: zone {} state {}", zone_, name.empty() ? std::to_string(state_) : name));
}

void MusicPlayer::StartMenuMusic() {
  zone_ = kMenuZone;
  // Remembered so that the first crossfade outside the menu knows which track to fade out and
  // stop.
  menuTrackName_ = StateName(kMenuState);
  EnterState(kMenuState);
  engine::Forget(SwitchTo(StateName(kMenuState), false));
}

void MusicPlayer::PlayDefaultState() {
  if (SceneUtility::IsMenuScene()) {
    StartMenuMusic();
    return;
  }
  SetState(0, false);
}

void MusicPlayer::ReturnToDefault() { SetState(0, true); }

void MusicPlayer::SetState(int state, bool pauseOld) {
  EnterState(state);
  engine::Forget(SwitchTo(StateName(state), pauseOld));
}

void MusicPlayer::OnSceneLoaded(engine::Scene, engine::LoadSceneMode) {
  if (SceneUtility::IsMenuScene()) {
    // A sting still waiting to return would otherwise switch the menu to state 0.
    StopCoroutine(kStingReturnRoutine);
    StartMenuMusic();
    return;
  }
  const int z = SceneUtility::MusicZoneOfActiveScene();
  // Within one zone the sources stay, so the music plays on across the scene change.
  if (z == kMenuZone || z == zone_) return;
  // Must come before the zone field changes, since it looks up the old zone's set.
  DestroyZoneTracks();
  if (!BuildZoneTracks()) return;
  zone_ = z;
  // The new zone reuses the state names, so with the old name kept, the crossfade to state 0 could
  // be skipped as already playing.
  currentName_.clear();
  SetState(0, false);
}

// A listed level gives state 3 whatever the count; otherwise a count of 1 gives 1, 2 or more gives
// 2, and anything else gives 0.
void MusicPlayer::OnTeamSizeChanged(int count) {
  int next = 0;
  if (LevelUtility::IsCurrentLevelListed()) next = 3;
  else if (count == 1) next = 1;
  else if (count >= 2) next = 2;
  SetState(next, true);
}

void MusicPlayer::OnStingEvent() {
  SetState(kStingState, true);
  StartCoroutine(kStingReturnRoutine);
}

// Waits in real time for the length of the sting clip, so a changed time scale does not shift the
// return. Without a source or clip the length is 0 and the return follows at once.
engine::IEnumerator MusicPlayer::StingReturnRoutine() {
  co_await engine::WaitForSecondsRealtime{ClipLength(kStingState)};
  SetState(0, true);
}

engine::Task<> MusicPlayer::WaitUntilReadyAsync() {
  while (!ready_) co_await engine::Delay(kReadyPollMilliseconds, destroyCancellationToken());
}

// The name is taken by value because the wait can outlast the caller's string.
engine::Task<> MusicPlayer::SwitchTo(std::string name, bool pauseOld) {
  if (!ready_) co_await WaitUntilReadyAsync();
  RequestSwitch(name, pauseOld);
}

// Going from state 1 to 2 is not calmer (2 >= 1), while going from 2 to 0 is. A name outside the
// list counts as -1: as the target it always passes, and as the current track it lets any target
// pass.
bool MusicPlayer::IsNotCalmer(const std::string& name) const {
  const auto at = [this](const std::string& n) {
    auto it = std::find(intensity_.begin(), intensity_.end(), n);
    return it == intensity_.end() ? -1 : static_cast<int>(it - intensity_.begin());
  };
  const int next = at(name);
  return next < 0 || next >= at(currentName_);
}

// With a fade time of 2 s this gives 3 s when not calmer, 15 s for a drop from state 1 to 0 or
// from 2 to 1 or 0, and 5 s for other calmer changes.
float MusicPlayer::SwitchDelay(bool notCalmer) const {
  if (notCalmer) return fadeTime + 1.f;  // a crossfade runs
  const bool long_wait = (previousState_ == 1 && state_ == 0) || (previousState_ == 2 && (state_ == 1 || state_ == 0));
  return fadeTime + (long_wait ? 13.f : 3.f);
}

// Only the newest request counts, so a switch still waiting is dropped first. If state 2 plays, 0
// is waiting and 2 is asked for again, the wait is cancelled and the new crossfade ends at once
// because its track is already current.
void MusicPlayer::RequestSwitch(const std::string& name, bool pauseOld) {
  if (pendingSwitch_) {
    StopCoroutine(pendingSwitch_);
    pendingSwitch_ = {};
  }
  const bool notCalmer = IsNotCalmer(name);
  // The first switch never waits. Later ones start at once only if they are not calmer and no fade
  // is running, as two fades would write the same mixer levels.
  if (!switchStarted_ || (notCalmer && !switching_)) {
    StartCoroutine(CrossfadeRoutine(name, pauseOld));
    return;
  }
  pendingSwitch_ = StartCoroutine(DelayedSwitchRoutine(name, pauseOld, SwitchDelay(notCalmer)));
}

engine::IEnumerator MusicPlayer::DelayedSwitchRoutine(std::string name, bool pauseOld, float delay) {
  co_await engine::WaitForSecondsRealtime{delay};
  // Started as a coroutine of its own, so stopping the pending switch later cannot cut a fade
  // short and leave the switching flag set.
  StartCoroutine(CrossfadeRoutine(name, pauseOld));
}

// Starts the new track, moves the mixer levels in steps, then pauses or stops the old track and
// records the new one as current.
engine::IEnumerator MusicPlayer::CrossfadeRoutine(std::string name, bool pauseOld) {
  lastSwitchTime_ = engine::Time::unscaledTime();
  switchStarted_ = true;
  if (name == currentName_ || name.empty()) co_return;
  if (!PlayTrack(name)) co_return;
  if (!mixer) {
    engine::Debug::LogError("MusicPlayer: no music mixer is set; the crossfade to " + name + " stopped");
    co_return;
  }
  float t = 0.f;
  // Set only after the early exits, so that none of them leaves later requests waiting for a fade
  // that never runs.
  switching_ = true;
  const bool menu = SceneUtility::IsMenuScene();
  // Just out of the menu, the menu track is the one to fade out; it takes precedence over the
  // current name.
  const bool fadeMenu = !menuTrackName_.empty() && !menu;
  const bool fadeCurrentInMenu = !menuTrackName_.empty() && menu && !currentName_.empty();
  // Read once, so a state change during the fade does not move its end level.
  const float target = StateLevel(state_);
  while (fadeTime >= t) {
    // Muting during a fade stops both tracks, yet the new name is still recorded below, so
    // unmuting plays the track that was asked for.
    if (muted_) {
      if (!currentName_.empty()) StopTrack(currentName_);
      StopTrack(name);
      break;
    }
    // Stepping before the level is computed lets the last pass go beyond the fade time; Lerp
    // clamps the fraction to 1, so the fade ends exactly on its target. A fade time of 0 makes one
    // pass at full level.
    t += kStepSeconds;
    const float k = fadeTime > 0.f ? t / fadeTime : 1.f;
    if (fadeMenu || pauseOld || fadeCurrentInMenu) {
      const std::string& outgoing = fadeMenu ? menuTrackName_ : currentName_;
      if (!outgoing.empty())
        SetMixerLevel(outgoing, VolumeMath::ScaledLogLevel(engine::Mathf::Lerp(target, kSilentLevel, k), levelScale, logBase));
    }
    SetMixerLevel(name, VolumeMath::ScaledLogLevel(engine::Mathf::Lerp(kSilentLevel, target, k), levelScale, logBase));
    co_await step_;
  }
  // Must run before the current name is replaced, or the new track would be paused.
  if (pauseOld) PauseTrack(currentName_);
  if (fadeMenu) {
    StopTrack(menuTrackName_);
    menuTrackName_.clear();
  }
  currentName_ = name;
  switching_ = false;
}

// ---- tracks

engine::AudioSource* MusicPlayer::SourceOf(int state) const {
  auto it = sources_.find(state);
  return it == sources_.end() ? nullptr : it->second.get();
}

// False means no name or no source for it, and the crossfade then leaves the current track alone.
bool MusicPlayer::PlayTrack(const std::string& name) {
  if (name.empty()) return false;
  engine::AudioSource* s = SourceOf(StateIndex(name));
  if (!s) return false;
  s->Play();
  return true;
}

void MusicPlayer::PauseTrack(const std::string& name) {
  if (name.empty()) return;
  if (engine::AudioSource* s = SourceOf(StateIndex(name))) s->Pause();
}

void MusicPlayer::StopTrack(const std::string& name) {
  if (name.empty()) return;
  if (engine::AudioSource* s = SourceOf(StateIndex(name))) s->Stop();
}

float MusicPlayer::ClipLength(int state) const {
  engine::AudioSource* s = SourceOf(state);
  return s && s->clip() ? s->clip()->length() : 0.f;
}

bool MusicPlayer::SetMixerLevel(const std::string& name, float value) {
  if (!mixer) {
    engine::Debug::LogError("MusicPlayer: no music mixer is set");
    return false;
  }
  return mixer->SetFloat(name, value);
}

// Outside the menu, state 0 stands in until a first crossfade has finished.
std::string MusicPlayer::MuteTargetName() const {
  if (SceneUtility::IsMenuScene()) return StateName(kMenuState);
  return currentName_.empty() ? StateName(0) : currentName_;
}

void MusicPlayer::StopWhenMuted() {
  if (muted_) StopTrack(MuteTargetName());
}

void MusicPlayer::SetMuted(bool muted) {
  muted_ = muted;
  const std::string n = MuteTargetName();
  if (muted) {
    StopTrack(n);
    return;
  }
  // Brings the state in line with the track about to play, since the level below is taken from it.
  EnterState(StateIndex(n));
  PlayTrack(n);
  // Written directly, without a fade, because a crossfade broken off by muting leaves the
  // parameter at a partial level.
  SetMixerLevel(n, VolumeMath::ScaledLogLevel(StateLevel(state_), levelScale, logBase));
}

}  // namespace game
