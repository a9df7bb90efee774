#pragma once
// A music player built on test data: a music mixer with one parameter per state, one-second clips named
// "<zone>_<state>" for zones 0 and 1 and common menu and sting tracks, the real settings store, and
// scenes loaded by build index (1 the menu, 4 to 23 zone 0, 24 to 33 zone 1).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/MusicPlayer.h"
#include "core/CoreTypes.h"
#include "core/GameEvents.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundLog.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/UserSettingsStore.h"

namespace game::music_test {

inline constexpr const char* kMusicMixer = R"({"groups": ["Master", "Master/Explore", "Master/Companion",
  "Master/Team", "Master/Feature", "Master/Sting", "Master/Menu"],
  "exposedParameters": {"Explore": -80, "Companion": -80, "Team": -80, "Feature": -80, "Sting": -80, "Menu": -80}})";

// 30 * log10 of the state levels: the crossfade's end points.
inline const float kFullDb = 0.f;
inline const float kRaisedDb = 30.f * std::log10(1.25f);  // states 1 to 3
inline const float kSilentDb = -120.f;

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterAudioTypes();
    engine::RuntimeInitialize::RunBeforeFirstScene();
    settings = dynamic_cast<UserSettingsStore*>(UserSettingsStore::Instance());
    ASSERT_NE(settings, nullptr);
    settings->Initialize();
  }

  static engine::AudioClip* Clip(const std::string& name, float seconds) {
    return engine::AudioClip::Create(name, static_cast<int>(std::lround(seconds * 1000.f)), 1, 1000);
  }
  static MusicTrackEntry Track(int state, const std::string& clip, float seconds = 60.f, bool loop = true) {
    MusicTrackEntry e;
    e.State = state;
    e.Loop = loop;
    e.Clip = Clip(clip, seconds);
    return e;
  }

  // A player on its own surviving object, not initialised yet.
  MusicPlayer* MakePlayer(float stingSeconds = 4.f) {
    engine::GameObject* go = world.Spawn("Music");
    engine::Object::DontDestroyOnLoad(go);
    MusicPlayer* p = go->AddComponent<MusicPlayer>();
    p->mixer = engine::AudioMixer::Create("Music", kMusicMixer);
    p->commonTracks.push_back(Track(MusicPlayer::kMenuState, "Menu"));
    if (stingSeconds > 0.f) p->commonTracks.push_back(Track(MusicPlayer::kStingState, "Sting", stingSeconds, false));
    for (int zone : {0, 1}) {
      MusicZoneTracks set;
      set.Zone = zone;
      for (int s = 0; s < 4; ++s) set.Tracks.push_back(Track(s, ClipName(zone, s)));
      p->zoneSets.push_back(set);
    }
    for (int s = 0; s < MusicPlayer::kStateCount; ++s) {
      MusicStateMixerGroup g;
      g.State = s;
      g.Group = p->mixer->FindMatchingGroups(MusicPlayer::StateName(s)).front();
      p->outputGroups.push_back(g);
    }
    player = p;
    return p;
  }

  static std::string ClipName(int zone, int state) { return std::to_string(zone) + "_" + MusicPlayer::StateName(state); }

  // An empty scene with that build index, made active (menu: 1; level n: n + 3).
  void Scene(int buildIndex, const std::string& name) { world.LoadScene(R"({"objects": []})", name, buildIndex); }
  void Level(int level) { Scene(level + 3, "Level_" + std::to_string(level)); }
  void Menu() { Scene(1, "MainMenu"); }

  float Param(int state) const {
    float v = std::numeric_limits<float>::quiet_NaN();
    player->mixer->GetFloat(MusicPlayer::StateName(state), v);
    return v;
  }
  bool Playing(int state) const {
    engine::AudioSource* s = player->SourceOf(state);
    return s && s->isPlaying();
  }
  static int Plays(const std::string& clip) { return engine::SoundLog::Count(engine::SoundEvent::Play, {}, clip); }

  // Initialises and lets the first crossfade run to its end.
  void StartIn(int level) {
    Level(level);
    player->Initialize();
    world.Seconds(2.5f);
  }

  engine::test::TestWorld world;
  UserSettingsStore* settings = nullptr;
  MusicPlayer* player = nullptr;
};

}  // namespace game::music_test
