#pragma once
// Shared set-up of the sound set tests: sets built on real objects with one clip per sound id (named
// after the id), the SoundLog to observe plays and stops, and a table runner for the plain operations.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/SoundPlayer.h"
#include "characters/doubles/CombatantDouble.h"
#include "core/CoreTypes.h"
#include "core/GameEvents.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundLog.h"
#include "engine/core/DateTime.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"

namespace game::soundset_test {

// A character whose life the test switches.
class FakeCombatant : public doubles::CombatantDouble {
 public:
  bool IsAlive() const override { return alive; }
  bool alive = true;
};

// What one play of an operation must leave on the variant's source.
struct Expect {
  bool loop = false;
  bool twoD = false;       // SwitchOff3D
  bool far = false;        // Maximize3D
  bool dontCheck = false;  // a second call while it plays starts it again
  bool fade = false;       // fades in from silence
  float volume = 1.f;
};

class SoundSetTest;

struct OperationCase {
  std::string name;
  SoundId id;
  std::function<SoundPlayer*(SoundSetTest&, const std::string& objectName)> make;
  std::function<void(SoundPlayer*)> call;
  Expect expect;
};

class SoundSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.UseTempAssets();
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterAudioTypes();
    engine::RuntimeInitialize::RunBeforeFirstScene();
  }
  void TearDown() override { engine::DateTime::ResetNowSource(); }

  static engine::AudioClip* Clip(SoundId id, float seconds) {
    return engine::AudioClip::Create(std::string(SoundIdName(id)), static_cast<int>(std::lround(seconds * 44100.f)), 1,
                                     44100);
  }

  // An inactive object carrying T, with one entry per id; inspector fields can be set before Wake.
  template <class T>
  T* Prepare(const std::string& name, std::initializer_list<SoundId> ids, float seconds = 1.f) {
    engine::GameObject* go = world.Spawn(name);
    go->SetActive(false);
    T* set = go->AddComponent<T>();
    for (SoundId id : ids) {
      SoundEntry e;
      e.Id = id;
      e.Clip = Clip(id, seconds);
      set->entries().push_back(e);
    }
    return set;
  }
  // Awake now, Start in one frame; the log starts empty.
  template <class T>
  T* Wake(T* set) {
    set->gameObject()->SetActive(true);
    world.Frames(1);
    engine::SoundLog::Clear();
    return set;
  }
  template <class T>
  T* Make(const std::string& name, std::initializer_list<SoundId> ids, float seconds = 1.f) {
    return Wake(Prepare<T>(name, ids, seconds));
  }

  static engine::AudioSource* SourceOf(SoundPlayer* p, SoundId id) {
    std::vector<SoundEntry*> v = p->Variants(id);
    return v.empty() ? nullptr : v.front()->Source.get();
  }
  static bool IsPlaying(SoundPlayer* p, SoundId id) {
    engine::AudioSource* s = SourceOf(p, id);
    return s && s->isPlaying();
  }
  static int Plays(SoundId id) { return engine::SoundLog::Count(engine::SoundEvent::Play, {}, SoundIdName(id)); }
  static int Stops(SoundId id) { return engine::SoundLog::Count(engine::SoundEvent::Stop, {}, SoundIdName(id)); }
  static void SetMuted(bool muted) { GameEvents::SoundSettingChanged.Raise(muted); }

  // A wall clock the test moves by hand.
  void UseFakeClock() {
    clock_ = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 365 * 40);
    engine::DateTime::SetNowSource([this] { return clock_; });
  }
  void AdvanceClock(double seconds) {
    clock_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
  }

  // A case for a parameterless operation of T that sounds id.
  template <class T>
  static OperationCase Op(std::string name, SoundId id, void (T::*fn)(), Expect expect = {}) {
    return {std::move(name), id,
            [id](SoundSetTest& t, const std::string& objectName) -> SoundPlayer* { return t.Make<T>(objectName, {id}); },
            [fn](SoundPlayer* p) { (static_cast<T*>(p)->*fn)(); }, expect};
  }

  // Each case: one call plays the id with the expected settings; a second call right after plays it again
  // only with DontCheckIfPlaying.
  void RunOperationTable(const std::vector<OperationCase>& cases) {
    for (const OperationCase& c : cases) {
      SCOPED_TRACE(c.name);
      SoundPlayer* p = c.make(*this, c.name);
      c.call(p);
      engine::AudioSource* s = SourceOf(p, c.id);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(Plays(c.id), 1);
      EXPECT_TRUE(s->isPlaying());
      EXPECT_EQ(s->loop(), c.expect.loop);
      EXPECT_FLOAT_EQ(s->spatialBlend(), c.expect.twoD ? 0.f : 1.f);
      EXPECT_FLOAT_EQ(s->maxDistance(), c.expect.far ? SoundPlayer::kFarReach : SoundPlayer::kNearReach);
      if (c.expect.fade) {
        EXPECT_LT(s->volume(), 0.1f);
      } else {
        EXPECT_FLOAT_EQ(s->volume(), c.expect.volume);
      }
      engine::SoundLog::Clear();
      c.call(p);
      EXPECT_EQ(Plays(c.id), c.expect.dontCheck ? 1 : 0) << "a second call while it plays";
      engine::SoundLog::Clear();
    }
  }

  engine::test::TestWorld world;

 private:
  std::chrono::system_clock::time_point clock_{};
};

}  // namespace game::soundset_test
