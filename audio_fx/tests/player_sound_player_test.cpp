// The sound player: variants drawn by the shared generator, the already-playing rule, volumes and the
// remembered level, fades in and out on scaled time (one per variant), 3D options, the stored mute
// setting and the mute hook, end callbacks (also after a stop or the player's end), rebuilt sources,
// authoring errors and entries authored in a scene.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/SoundPlayer.h"
#include "core/CoreTypes.h"
#include "core/GameEvents.h"
#include "core/MainThreadDispatcher.h"
#include "core/SceneUtility.h"
#include "engine/audio/SoundLog.h"
#include "engine/core/Assets.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/UserSettingsStore.h"

using namespace game;
using engine::AudioClip;
using engine::AudioSource;
using engine::LogType;

namespace {

// A looping set in the way the sound sets keep their loops: the hum follows the mute flag.
class HumSounds : public SoundPlayer {
 public:
  // Whether the hum is wanted, kept apart from whether its source plays. It stays true through
  // muting, which is how the hook knows to start the loop again.
  bool humOn = false;
  // Grows by one each time Ticker runs; a test reads it to see that fades do not hold up other
  // coroutines.
  int ticks = 0;
  void TurnOn() {
    // Set before Play, because Play starts nothing while muted and the wish must still be
    // remembered for the next unmute.
    humOn = true;
    Play(SoundId::Electricity, loop);
  }
  // A coroutine of the set's own, like the random-interval timers.
  engine::IEnumerator Ticker() {
    // Endless by design; the wait for the next frame hands control back, and without it the loop
    // would hang the game.
    for (;;) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  }

 protected:
  void OnStarted() override { StartCoroutine(Ticker()); }
  void OnMuteChanged() override {
    // Without this guard, unmuting would start a hum that nobody had turned on.
    if (!humOn) return;
    // The flag already holds the new state when the hook runs, so it can be asked directly.
    if (muted()) Stop(SoundId::Electricity);
    else Play(SoundId::Electricity, loop);
  }

 private:
  // Volume 0 asks for the entry's own level, the second value leaves the 3D reach alone and the
  // third makes it loop.
  SoundPlayOptions loop{0.f, false, true};
};

// Gives each test its own world, and helpers that build a started player and look inside its
// entries. Tests advance time themselves through world, by frames or seconds.
class SoundPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterAudioTypes();
    engine::RuntimeInitialize::RunBeforeFirstScene();  // the main-thread dispatcher
    // A fixed seed makes the variant draws the same whichever tests ran before.
    SceneUtility::ReseedSharedRandom(7);
  }

  // At 1000 samples a second and one channel, a sample is a millisecond: 0.75 s becomes 750
  // samples. Rounding keeps a product just below a whole number from losing one.
  static AudioClip* Clip(const std::string& name, float seconds) {
    return AudioClip::Create(name, static_cast<int>(std::lround(seconds * 1000)), 1, 1000);
  }
  // A started player of type T with one entry per (id, clip seconds), clips named "<Id>#<n>".
  template <class T = SoundPlayer>
  T* Make(const std::string& object, const std::vector<std::pair<SoundId, float>>& sounds) {
    engine::GameObject* go = world.Spawn(object);
    // Switched off before the component is added, so that Awake waits until the entries are filled
    // in; otherwise it would build sources for an empty list.
    go->SetActive(false);
    T* p = go->AddComponent<T>();
    // Counts the entries per id, so two clips of one sound get different names: "MonsterGrowl#0"
    // and "MonsterGrowl#1".
    std::map<SoundId, int> n;
    for (const auto& [id, seconds] : sounds) {
      SoundEntry e;
      e.Id = id;
      e.Clip = Clip(std::string(SoundIdName(id)) + "#" + std::to_string(n[id]++), seconds);
      p->entries().push_back(e);
    }
    go->SetActive(true);  // Awake builds the sources
    world.Frames(1);      // Start reads the mute setting
    return p;
  }
  // Names the positional flags of SoundPlayOptions in their declared order. Callers still pass
  // bare booleans, so With(0.f, false, false, true) means: own level, no far reach, no loop, play
  // even if already playing.
  static SoundPlayOptions With(float volume, bool maximize3D = false, bool loop = false, bool dontCheck = false,
                               bool switchOff3D = false, bool fade = false) {
    return SoundPlayOptions{volume, maximize3D, loop, dontCheck, switchOff3D, fade};
  }
  static SoundPlayOptions Fade() { return With(0.f, false, false, false, false, true); }
  // at throws when the variant does not exist, which fails the test instead of reading past the
  // end.
  static AudioSource* SourceOf(SoundPlayer* p, SoundId id, size_t variant = 0) {
    return p->Variants(id).at(variant)->Source.get();
  }
  static int Playing(SoundPlayer* p, SoundId id) {
    int n = 0;
    // Each playing variant adds 1; an entry without a source adds 0 and is not followed.
    for (SoundEntry* e : p->Variants(id)) n += e->Source && e->Source->isPlaying();
    return n;
  }

  engine::test::TestWorld world;
};

// Three entries with one id are three variants of one sound. The first half checks the draw, the
// second that the options of a call reach the drawn variant alone.
TEST_F(SoundPlayerTest, VariantsAreDrawnUniformlyByTheSharedGeneratorAndOnlyTheChosenOneIsSet) {
  SoundPlayer* p = Make("Monster", {{SoundId::MonsterGrowl, 1.f}, {SoundId::MonsterGrowl, 1.f},
                                    {SoundId::MonsterGrowl, 1.f}});
  ASSERT_EQ(p->Variants(SoundId::MonsterGrowl).size(), 3u);
  // Plays, notes what sounds and stops again. The stop is needed because a second plain Play is
  // ignored while the sound is still playing.
  const auto draw = [&](int plays) {
    std::vector<int> picks;
    for (int i = 0; i < plays; ++i) {
      p->Play(SoundId::MonsterGrowl);
      // Looks at all three, so a play that started two variants, or none, would make the list
      // longer or shorter than the number of plays.
      for (int v = 0; v < 3; ++v)
        if (SourceOf(p, SoundId::MonsterGrowl, v)->isPlaying()) picks.push_back(v);
      p->Stop(SoundId::MonsterGrowl);
    }
    return picks;
  };
  SceneUtility::ReseedSharedRandom(99);
  const std::vector<int> first = draw(600);
  ASSERT_EQ(first.size(), 600u);  // each play starts exactly one variant
  int count[3] = {0, 0, 0};
  for (int v : first) ++count[v];
  // An even draw gives about 200 each with a spread near 12, so 150 leaves wide room while still
  // catching a lopsided choice.
  for (int c : count) EXPECT_GT(c, 150);
  SceneUtility::ReseedSharedRandom(99);
  EXPECT_EQ(draw(600), first);  // the same seed, the same draws

  // The plain plays before left the sources at volume 1, near reach and no loop, so a difference
  // seen below comes from this one call.
  p->Play(SoundId::MonsterGrowl, With(0.3f, true, true, false, false));
  int chosen = -1;
  for (int v = 0; v < 3; ++v)
    if (SourceOf(p, SoundId::MonsterGrowl, v)->isPlaying()) chosen = v;
  ASSERT_NE(chosen, -1);
  for (int v = 0; v < 3; ++v) {
    SCOPED_TRACE(v);
    AudioSource* s = SourceOf(p, SoundId::MonsterGrowl, v);
    EXPECT_EQ(s->loop(), v == chosen);
    EXPECT_FLOAT_EQ(s->volume(), v == chosen ? 0.3f : 1.f);
    EXPECT_FLOAT_EQ(s->maxDistance(), v == chosen ? SoundPlayer::kFarReach : SoundPlayer::kNearReach);
  }
}

TEST_F(SoundPlayerTest, ASecondPlayWaitsForTheFirstUnlessTold) {
  SoundPlayer* p = Make("Door", {{SoundId::DoorsOpen, 1.f}});
  AudioSource* s = SourceOf(p, SoundId::DoorsOpen);
  p->Play(SoundId::DoorsOpen);
  // Half-way through the one-second clip, so that an ignored play and a restart show different
  // positions.
  world.Seconds(0.5f);
  const float at = s->time();
  p->Play(SoundId::DoorsOpen);
  EXPECT_FLOAT_EQ(s->time(), at);  // ignored
  p->Play(SoundId::DoorsOpen, With(0.f, false, false, true));
  EXPECT_FLOAT_EQ(s->time(), 0.f);  // restarted
  // Three calls but two starts: the ignored one leaves no entry in the log.
  EXPECT_EQ(engine::SoundLog::Count(engine::SoundEvent::Play, "Door"), 2);
}

// The rows run in order on one entry. The first sets the memory to 0.4; 3 is cut to 1 and 0.7 is
// used as given, yet neither changes the memory, so the last row, asking for 0, is back at 0.4.
TEST_F(SoundPlayerTest, TheFirstPlayFixesTheRememberedVolume) {
  SoundPlayer* p = Make("Box", {{SoundId::OpenFuse, 5.f}});
  SoundEntry* e = p->Variants(SoundId::OpenFuse)[0];
  const struct {
    float volume;
    float expected;
  } plays[] = {{0.4f, 0.4f}, {0.f, 0.4f}, {3.f, 1.f}, {0.7f, 0.7f}, {0.f, 0.4f}};  // 0: the entry's own level
  for (const auto& c : plays) {
    SCOPED_TRACE(c.volume);
    // The last flag restarts the five-second clip, which would otherwise still be playing and make
    // the call a no-op.
    p->Play(SoundId::OpenFuse, With(c.volume, false, false, true));
    EXPECT_FLOAT_EQ(e->Source->volume(), c.expected);
    EXPECT_FLOAT_EQ(e->RememberedVolume, 0.4f);
  }
  // With nothing remembered and volume 0 asked for, the first play takes over the level the source
  // already has.
  SoundPlayer* fresh = Make("Fresh", {{SoundId::OpenFuse, 5.f}});
  fresh->Play(SoundId::OpenFuse);
  EXPECT_FLOAT_EQ(fresh->Variants(SoundId::OpenFuse)[0]->RememberedVolume, 1.f);  // the engine default
}

// A rise from 0 to the remembered 0.8 at 0.5 a second takes 1.6 s, so the checks lie at the start,
// at 1 s and at 1.7 s. The callback belongs to the end of the fade, not to the end of the
// ten-second clip.
TEST_F(SoundPlayerTest, FadeInRisesAtHalfAUnitPerSecondAndTheCallbackMarksItsEnd) {
  SoundPlayer* p = Make("Portal", {{SoundId::PortalActive, 10.f}});
  SoundEntry* e = p->Variants(SoundId::PortalActive)[0];
  p->Play(SoundId::PortalActive, With(0.8f, false, true, true));  // remembers 0.8
  // Needed before the fade, whose options do not override the already-playing rule.
  p->Stop(SoundId::PortalActive);
  int ends = 0;
  SoundPlayOptions fade = Fade();
  fade.Volume = 0.2f;  // ignored: the remembered volume is set
  p->Play(SoundId::PortalActive, fade, [&] { ++ends; });
  EXPECT_TRUE(e->Source->isPlaying());
  // Play itself takes the first step, about 0.008 at 60 frames a second, so a fade does not lose a
  // frame in silence.
  EXPECT_NEAR(e->Source->volume(), engine::Time::deltaTime() * 0.5f, 1e-4f);  // first step at once
  world.Seconds(1.f);
  EXPECT_NEAR(e->Source->volume(), 0.5f, 0.02f);
  EXPECT_EQ(ends, 0);
  world.Seconds(0.7f);
  // At 1.7 s the plain sum would be 0.85; the level is held at the target instead of running past
  // it.
  EXPECT_FLOAT_EQ(e->Source->volume(), 0.8f);  // ends on the remembered volume
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(e->Source->isPlaying());  // the clip goes on
  EXPECT_FLOAT_EQ(e->RememberedVolume, 0.8f);
  EXPECT_EQ(p->activeFadeCount(), 0);
}

TEST_F(SoundPlayerTest, FadeOutStopsAtSilenceAndALaterPlainPlayStartsAtTheRememberedVolume) {
  SoundPlayer* p = Make("Fire", {{SoundId::Fire, 10.f}});
  AudioSource* s = SourceOf(p, SoundId::Fire);
  // Looping at 0.6, so the fade-out has 0.6 to fall. At half a unit per second that is 1.2 s,
  // which lies between the two checks at 0.6 s and 1.3 s.
  p->Play(SoundId::Fire, With(0.6f, false, true));
  int ends = 0;
  p->Stop(SoundId::Fire, true, [&] { ++ends; });
  world.Seconds(0.6f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(ends, 0);
  world.Seconds(0.7f);
  EXPECT_FALSE(s->isPlaying());
  // The fade leaves the source itself at 0, so a later play has to take its level from the entry's
  // memory and not from the source.
  EXPECT_FLOAT_EQ(s->volume(), 0.f);
  EXPECT_EQ(ends, 1);

  p->Play(SoundId::Fire);  // no fade, volume 0: the entry's own level
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->volume(), 0.6f);
  p->Stop(SoundId::Fire);
  p->Play(SoundId::Fire, Fade());
  world.Seconds(1.5f);
  EXPECT_FLOAT_EQ(s->volume(), 0.6f);  // back to the remembered volume

  // A fade-in stopped half-way leaves its level on the source; the next plain play does not keep it.
  p->Stop(SoundId::Fire);
  p->Play(SoundId::Fire, Fade());
  world.Seconds(0.5f);
  p->Stop(SoundId::Fire);
  // Half a second of rise reaches about 0.25; the check makes sure the source really was left low
  // before the plain play is tried.
  ASSERT_LT(s->volume(), 0.5f);
  p->Play(SoundId::Fire);
  EXPECT_FLOAT_EQ(s->volume(), 0.6f);
}

// A stop calls back only through a fade that ran to its end. Code waiting on the callback of a
// stop must therefore know that the sound was playing.
TEST_F(SoundPlayerTest, StopsWithoutFadeOrWithoutASoundNeverCallBack) {
  SoundPlayer* p = Make("Grenade", {{SoundId::GrenadeCountdown, 5.f}});
  int ends = 0;
  p->Stop(SoundId::GrenadeCountdown, true, [&] { ++ends; });  // nothing plays
  p->Stop(SoundId::GrenadeExplosion, true, [&] { ++ends; });  // no entry
  p->Play(SoundId::GrenadeCountdown, With(0.f, false, true));
  p->Stop(SoundId::GrenadeCountdown, false, [&] { ++ends; });
  EXPECT_FALSE(SourceOf(p, SoundId::GrenadeCountdown)->isPlaying());
  // Longer than the 2 s a fade from full volume takes, so a callback that was merely late would
  // also be noticed.
  world.Seconds(3.f);
  EXPECT_EQ(ends, 0);
}

// Runs two fades in opposite directions at once, on two sounds of the same player, beside a
// coroutine the set started itself.
TEST_F(SoundPlayerTest, OneVariantsFadeDoesNotFreezeAnotherNorTheSetsCoroutines) {
  HumSounds* p = Make<HumSounds>("Lab", {{SoundId::Electricity, 10.f}, {SoundId::Server, 10.f}});
  AudioSource* hum = SourceOf(p, SoundId::Electricity);
  AudioSource* server = SourceOf(p, SoundId::Server);
  p->Play(SoundId::Electricity, With(1.f, false, true));
  int outEnds = 0, inEnds = 0;
  p->Stop(SoundId::Electricity, true, [&] { ++outEnds; });
  world.Seconds(0.5f);
  const int ticks = p->ticks;
  p->Play(SoundId::Server, Fade(), [&] { ++inEnds; });
  EXPECT_EQ(p->activeFadeCount(), 2);
  // The server needs 2 s from 0 to 1, and the hum, half a second ahead, less than that; 2.2 s lets
  // both finish.
  world.Seconds(2.2f);
  EXPECT_FALSE(hum->isPlaying());  // the fade-out went on to its end
  EXPECT_FLOAT_EQ(hum->volume(), 0.f);
  EXPECT_FLOAT_EQ(server->volume(), 1.f);
  EXPECT_EQ(outEnds, 1);
  EXPECT_EQ(inEnds, 1);
  // 2.2 s are about 132 frames at 60 a second, so more than 100 ticks means it was resumed
  // throughout.
  EXPECT_GT(p->ticks, ticks + 100);  // the set's own coroutine kept running

  // The same variant: a new fade replaces the one under way, whose callback never comes.
  int first = 0, second = 0;
  p->Stop(SoundId::Server, true, [&] { ++first; });
  world.Seconds(0.5f);
  // The server is still sounding during its fade-out, so the call must override the
  // already-playing rule to take effect.
  p->Play(SoundId::Server, With(0.f, false, false, true, false, true), [&] { ++second; });
  world.Seconds(2.f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(server->isPlaying());
  EXPECT_FLOAT_EQ(server->volume(), 1.f);
}

TEST_F(SoundPlayerTest, APlainPlayOrStopEndsTheVariantsFade) {
  SoundPlayer* p = Make("Door", {{SoundId::FireOnDoorsFloor, 10.f}});
  AudioSource* s = SourceOf(p, SoundId::FireOnDoorsFloor);
  p->Play(SoundId::FireOnDoorsFloor, With(1.f, false, true));
  int ends = 0;
  p->Stop(SoundId::FireOnDoorsFloor, true, [&] { ++ends; });
  world.Seconds(0.5f);
  // The old fade-out had about 1.5 s left. If it were not ended here, it would silence the
  // restarted sound within the 3 s that follow.
  p->Play(SoundId::FireOnDoorsFloor, With(1.f, false, true, true));  // played again: not cut short later
  world.Seconds(3.f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(ends, 0);

  p->Stop(SoundId::FireOnDoorsFloor);
  p->Play(SoundId::FireOnDoorsFloor, Fade(), [&] { ++ends; });
  // Both the source and the fade must go: a fade left behind would keep moving the volume and
  // report an end for a sound that was cut off.
  p->Stop(SoundId::FireOnDoorsFloor);  // stopped mid-fade: the fade ends without its callback
  world.Seconds(3.f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(p->activeFadeCount(), 0);
}

TEST_F(SoundPlayerTest, TimeScaleZeroHoldsFadesButNotEndCallbacks) {
  SoundPlayer* p = Make("Box", {{SoundId::OpenFuse, 0.5f}, {SoundId::Fire, 10.f}});
  engine::Time::set_timeScale(0.f);
  // The step of the current frame was fixed before the scale changed. Without this frame, the
  // first step taken inside Play would still raise the volume above 0.
  world.Frames(1);  // a frame whose step is 0
  int clipEnds = 0, fadeEnds = 0;
  p->Play(SoundId::OpenFuse, nullptr, [&] { ++clipEnds; });
  p->Play(SoundId::Fire, Fade(), [&] { ++fadeEnds; });
  // The half-second clip's callback comes although game time stands still, while the fade has not
  // moved at all. A pause menu that stops time therefore freezes fades but not what waits for a
  // clip.
  world.Seconds(3.f);
  EXPECT_EQ(clipEnds, 1);
  EXPECT_EQ(fadeEnds, 0);
  EXPECT_FLOAT_EQ(SourceOf(p, SoundId::Fire)->volume(), 0.f);
  engine::Time::set_timeScale(1.f);
  // A full rise takes 2 s once time runs again; the 3 s spent at scale 0 do not count towards it.
  world.Seconds(2.1f);
  EXPECT_EQ(fadeEnds, 1);
}

// The first block is the state of a source before any play; the table then changes reach and blend
// per call.
TEST_F(SoundPlayerTest, SourcesStartFullyThreeDAndEachPlaySetsItsOwnReach) {
  SoundPlayer* p = Make("Gun", {{SoundId::CharacterSingleShoot, 1.f}, {SoundId::WeaponReload, 1.f},
                                {SoundId::ThrowGrenade, 1.f}});
  AudioSource* s = SourceOf(p, SoundId::CharacterSingleShoot);
  EXPECT_FLOAT_EQ(s->spatialBlend(), 1.f);
  EXPECT_FLOAT_EQ(s->reverbZoneMix(), 1.f);
  EXPECT_EQ(s->priority(), 128);
  EXPECT_FLOAT_EQ(s->dopplerLevel(), 1.f);
  EXPECT_FLOAT_EQ(s->spread(), 0.f);
  EXPECT_FLOAT_EQ(s->minDistance(), 1.f);
  EXPECT_FLOAT_EQ(s->maxDistance(), 18.f);
  EXPECT_EQ(s->rolloffMode(), engine::AudioRolloffMode::Linear);
  EXPECT_FALSE(s->playOnAwake());
  EXPECT_EQ(s->outputAudioMixerGroup(), nullptr);

  // The reach doubles from 18 to 36 when maximized. The middle row asks for both flags, and
  // switching 3D off wins: the blend goes to 0 and the reach stays at 18.
  const struct {
    SoundId id;
    bool maximize, switchOff;
    float maxDistance, blend;
  } cases[] = {
      {SoundId::CharacterSingleShoot, true, false, 36.f, 1.f},
      {SoundId::WeaponReload, true, true, 18.f, 0.f},
      {SoundId::ThrowGrenade, false, true, 18.f, 0.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SoundIdName(c.id));
    p->Play(c.id, With(0.f, c.maximize, false, false, c.switchOff));
    EXPECT_FLOAT_EQ(SourceOf(p, c.id)->maxDistance(), c.maxDistance);
    EXPECT_FLOAT_EQ(SourceOf(p, c.id)->spatialBlend(), c.blend);
    // Stops the sound first, as the plain play would otherwise be ignored and the old reach would
    // stay.
    p->Stop(c.id);
    p->Play(c.id);  // a plain play is back to the source's own settings
    EXPECT_FLOAT_EQ(SourceOf(p, c.id)->maxDistance(), SoundPlayer::kNearReach);
    EXPECT_FLOAT_EQ(SourceOf(p, c.id)->spatialBlend(), 1.f);
  }
}

TEST_F(SoundPlayerTest, LoopsFollowTheStoredMuteSetting) {
  // A run that stored muted effects...
  auto* settings = dynamic_cast<UserSettingsStore*>(UserSettingsStore::Instance());
  ASSERT_NE(settings, nullptr);
  settings->Initialize();
  // The level that reads back as muted in the next run.
  settings->SetChannelVolume0(-80.f);
  settings->Save();
  // ...and the next one.
  engine::PlayerPrefs::Reload();
  engine::World::Reset();
  // The reset world starts a new session, so the startup step from SetUp has to run again, and the
  // store is fetched through Instance again rather than through the earlier pointer.
  engine::RuntimeInitialize::RunBeforeFirstScene();
  UserSettingsStore::Instance()->Initialize();
  ASSERT_TRUE(UserSettingsStore::Instance()->IsChannel0Muted());

  HumSounds* p = Make<HumSounds>("Wire", {{SoundId::Electricity, 1.f}, {SoundId::DoorsOpen, 10.f}});
  AudioSource* hum = SourceOf(p, SoundId::Electricity);
  EXPECT_TRUE(p->muted());
  int ends = 0;
  // Sets humOn but starts nothing, as the player is muted; the event below then finds the wish and
  // starts the loop.
  p->TurnOn();
  p->Play(SoundId::DoorsOpen, nullptr, [&] { ++ends; });
  EXPECT_FALSE(hum->isPlaying());
  EXPECT_FALSE(SourceOf(p, SoundId::DoorsOpen)->isPlaying());

  GameEvents::SoundSettingChanged.Raise(false);  // the slider left the muted range
  EXPECT_FALSE(p->muted());
  EXPECT_TRUE(hum->isPlaying());
  // Three times the length of the one-second clip, so a hum started without its loop option would
  // have ended.
  world.Seconds(3.f);
  EXPECT_TRUE(hum->isPlaying());  // a loop

  GameEvents::SoundSettingChanged.Raise(true);
  EXPECT_FALSE(hum->isPlaying());
  GameEvents::SoundSettingChanged.Raise(false);
  EXPECT_TRUE(hum->isPlaying());
  EXPECT_EQ(ends, 0);

  // A plain player leaves what plays alone on muting, and stops and fades out while muted.
  p->Play(SoundId::DoorsOpen);
  p->OnSoundSettingChanged(true);
  EXPECT_TRUE(SourceOf(p, SoundId::DoorsOpen)->isPlaying());
  // The clip has 10 s and the fade from full volume takes 2, so silence after 2.5 s comes from the
  // fade, which muting does not block.
  p->Stop(SoundId::DoorsOpen, true);
  world.Seconds(2.5f);
  EXPECT_FALSE(SourceOf(p, SoundId::DoorsOpen)->isPlaying());
}

TEST_F(SoundPlayerTest, DontPlayUnknownIdsAndMissingHandlersAfterDestroy) {
  SoundPlayer* p = Make("Server", {{SoundId::Server, 1.f}});
  int ends = 0;
  // A sound the player has no entry for is passed over quietly: no error and no callback. A caller
  // cannot wait on it.
  p->Play(SoundId::HammerWallHit, nullptr, [&] { ++ends; });
  p->set_dontPlay(true);
  p->Play(SoundId::Server, nullptr, [&] { ++ends; });
  EXPECT_FALSE(SourceOf(p, SoundId::Server)->isPlaying());
  world.Seconds(2.f);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);

  // Compared as a difference, because other objects may also listen to this event.
  const size_t handlers = GameEvents::SoundSettingChanged.HandlerCount();
  engine::Object::Destroy(p->gameObject());
  // Destroy takes effect with the frame. By then the player must have left the event, or the next
  // raise would reach a dead object.
  world.Frames(1);
  EXPECT_EQ(GameEvents::SoundSettingChanged.HandlerCount(), handlers - 1);
}

// The wait is fixed by the clip length when Play is called. A stop right after does not cancel it,
// and a loop reports the end of its first pass while it sounds on.
TEST_F(SoundPlayerTest, EndCallbacksComeOneClipLaterOnTheMainThreadAfterStopsAndLoopsToo) {
  SoundPlayer* p = Make("Pickup", {{SoundId::CollectingItem, 0.5f}, {SoundId::HeartBeat, 0.5f},
                                   {SoundId::Fire, 0.5f}});
  std::vector<std::pair<std::string, int>> ends;
  // The returned lambda copies the pointer what, since it is called long after this function has
  // returned; the literals it points to live on. ends is shared by reference and outlives the
  // waits.
  const auto note = [&](const char* what) { return [&ends, what] { ends.emplace_back(what, engine::Time::frameCount()); }; };
  const int start = engine::Time::frameCount();
  p->Play(SoundId::CollectingItem, nullptr, note("plain"));
  p->Play(SoundId::HeartBeat, With(0.f, false, true), note("loop"));
  p->Play(SoundId::Fire, nullptr, note("stopped"));
  p->Stop(SoundId::Fire);
  world.Seconds(0.45f);
  EXPECT_TRUE(ends.empty());
  world.Seconds(0.15f);
  ASSERT_EQ(ends.size(), 3u);
  for (const auto& [what, frame] : ends) {
    SCOPED_TRACE(what);
    EXPECT_GE(frame - start, 30);  // 500 ms at 60 frames a second, then the dispatcher's next drain
    EXPECT_LE(frame - start, 33);
  }
  EXPECT_TRUE(SourceOf(p, SoundId::HeartBeat)->isPlaying());
}

// Checks a player destroyed while its waits run and one destroyed when the wait is over but the
// callback still sits in the dispatcher's queue.
TEST_F(SoundPlayerTest, EndCallbacksOfADestroyedPlayerAreDropped) {
  SoundPlayer* p = Make("Crate", {{SoundId::KickCabinet, 0.5f}, {SoundId::Fire, 5.f}});
  int ends = 0;
  p->Play(SoundId::KickCabinet, nullptr, [&] { ++ends; });
  p->Play(SoundId::Fire, Fade(), [&] { ++ends; });
  p->Stop(SoundId::KickCabinet);
  engine::Object::Destroy(p->gameObject());
  // Outlasts the half-second clip and the 2 s fade, so both callbacks would have come if the
  // player still existed.
  world.Seconds(3.f);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
  // Destroyed between the wait and the dispatcher's drain: dropped too.
  SoundPlayer* q = Make("Crate2", {{SoundId::KickCabinet, 0.5f}});
  q->Play(SoundId::KickCabinet, nullptr, [&] { ++ends; });
  world.Seconds(0.49f);
  // Moves frame by frame to the moment the callback is queued but not yet run. The limit of ten
  // frames turns a callback that does not arrive into a failed assertion rather than an endless
  // loop.
  for (int i = 0; i < 10 && MainThreadDispatcher::pendingCount() == 0; ++i) world.Frames(1);
  ASSERT_GT(MainThreadDispatcher::pendingCount(), 0u);
  // Destroyed at once, because an ordinary Destroy waits for the frame, in which the queue could
  // be drained first.
  engine::Object::DestroyImmediate(q->gameObject());
  world.Frames(3);
  EXPECT_EQ(ends, 0);
}

TEST_F(SoundPlayerTest, EndWaitsAreWholeMilliseconds) {
  // Fractions are cut, not rounded: 0.9999 s is 999.9 ms and gives 999. Negative and NaN lengths
  // give 0, and 1e12 s is held at the largest int, since converting a float outside the range of
  // int is undefined in C++.
  const struct {
    float seconds;
    int ms;
  } cases[] = {{0.9999f, 999}, {1.f, 1000}, {0.0015f, 1}, {0.f, 0}, {-2.f, 0},
               {std::numeric_limits<float>::quiet_NaN(), 0}, {1e12f, std::numeric_limits<int>::max()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(SoundPlayer::EndWaitMilliseconds(c.seconds), c.ms);
  }
}

// The length is 0 unless a variant is playing now: before the first play, for a sound without an
// entry and again once the 0.75 s have passed.
TEST_F(SoundPlayerTest, ClipLengthOfThePlayingVariant) {
  SoundPlayer* p = Make("Item", {{SoundId::CollectingItem, 0.75f}, {SoundId::DoorsClose, 2.f}});
  EXPECT_FLOAT_EQ(p->GetClipLength(SoundId::CollectingItem), 0.f);
  EXPECT_FLOAT_EQ(p->GetClipLength(SoundId::Boss4Death), 0.f);
  p->Play(SoundId::CollectingItem);
  EXPECT_FLOAT_EQ(p->GetClipLength(SoundId::CollectingItem), 0.75f);
  world.Seconds(1.f);
  EXPECT_FLOAT_EQ(p->GetClipLength(SoundId::CollectingItem), 0.f);
}

TEST_F(SoundPlayerTest, RebuildingSourcesNeverDuplicates) {
  SoundPlayer* p = Make("Pillar", {{SoundId::CollapsingPillarsSmall, 1.f}, {SoundId::CollapsingPillarsSmall, 1.f}});
  AudioSource* kept = SourceOf(p, SoundId::CollapsingPillarsSmall);
  p->Play(SoundId::CollapsingPillarsSmall, With(0.5f, true, false, true));
  // Twice in a row, so that sources added by the first rebuild would show up as extras in the
  // second.
  p->BuildSources();
  p->BuildSources();
  EXPECT_EQ(p->GetComponents<AudioSource>().size(), 2u);
  ASSERT_EQ(p->Variants(SoundId::CollapsingPillarsSmall).size(), 2u);
  EXPECT_EQ(SourceOf(p, SoundId::CollapsingPillarsSmall), kept);  // an entry keeps its source and state

  // Replaced entries: the new ones get sources, the old sources go.
  std::vector<SoundEntry> fresh(3);
  fresh[0].Id = fresh[1].Id = SoundId::CollapsingPillarsLarge;
  fresh[2].Id = SoundId::CollapsingPillarsSmall;
  for (SoundEntry& e : fresh) e.Clip = Clip("Crash", 1.f);
  // The new entries carry no sources, so the rebuild has to make three and let go of the two that
  // no entry holds any more.
  p->entries() = fresh;
  p->BuildSources();
  // The old sources are gone from the object only after a frame.
  world.Frames(1);
  EXPECT_EQ(p->GetComponents<AudioSource>().size(), 3u);
  EXPECT_EQ(p->Variants(SoundId::CollapsingPillarsLarge).size(), 2u);
  EXPECT_EQ(p->Variants(SoundId::CollapsingPillarsSmall).size(), 1u);
  EXPECT_EQ(AudioSource::activeCount(), 0u);  // the replaced source stopped with its entry
  p->Play(SoundId::CollapsingPillarsLarge);
  EXPECT_EQ(Playing(p, SoundId::CollapsingPillarsLarge), 1);

  // A registered entry joins the lookup with the source it brings, and survives a rebuild.
  auto* extra = p->gameObject()->AddComponent<AudioSource>();
  SoundEntry reg;
  reg.Id = SoundId::HammerWallBreak;
  reg.Source = extra;
  reg.Clip = Clip("Break", 1.f);
  extra->set_clip(reg.Clip.get());
  p->RegisterEntry(reg);
  p->BuildSources();
  ASSERT_EQ(p->Variants(SoundId::HammerWallBreak).size(), 1u);
  p->Play(SoundId::HammerWallBreak);
  EXPECT_TRUE(extra->isPlaying());
}

TEST_F(SoundPlayerTest, AuthoringErrorsAreLoggedAndNeverCrash) {
  engine::GameObject* go = world.Spawn("Broken");
  // Held inactive so that the faulty entries are in place when Awake goes through them.
  go->SetActive(false);
  auto* p = go->AddComponent<SoundPlayer>();
  SoundEntry noClip;
  noClip.Id = SoundId::DoorsBlocked;
  SoundEntry badId;
  // The first number past the table, whose last member is 119.
  badId.Id = static_cast<SoundId>(120);
  badId.Clip = Clip("Nowhere", 1.f);
  p->entries() = {noClip, badId};
  go->SetActive(true);
  world.Frames(1);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "entry 1 names no sound (120"));
  // Only one of the two entries ends up with a source.
  EXPECT_EQ(p->GetComponents<AudioSource>().size(), 1u);

  int ends = 0;
  // Without a clip there is nothing to wait for, so the callback comes within the next frames,
  // with or without a fade. This differs from a sound without any entry, whose callback does not
  // come.
  p->Play(SoundId::DoorsBlocked, nullptr, [&] { ++ends; });
  p->Play(SoundId::DoorsBlocked, Fade(), [&] { ++ends; });
  p->Play(static_cast<SoundId>(120));
  world.Frames(3);
  EXPECT_EQ(ends, 2);  // what waits for the sound goes on
  // One error for the bad id and one for the missing clip, although DoorsBlocked was played twice.
  // Playing id 120 adds none.
  EXPECT_EQ(world.log().Count(LogType::Error), 2);  // the missing clip is reported once
  EXPECT_TRUE(world.log().Contains(LogType::Error, "an entry of DoorsBlocked has no clip"));

  // Variants hands out pointers into this list, so clearing it would leave stored ones dangling;
  // the calls below must cope with a lookup older than the list.
  p->entries().clear();  // changed without a rebuild: plays find nothing
  p->Play(SoundId::DoorsBlocked);
  p->Stop(SoundId::DoorsBlocked, true);
  EXPECT_FLOAT_EQ(p->GetClipLength(SoundId::DoorsBlocked), 0.f);
}

TEST_F(SoundPlayerTest, EntriesAuthoredInAScene) {
  world.UseTempAssets();
  world.WriteAsset("audio/Game.mixer", R"({"groups": ["Master", "Master/Effects"]})");
  world.WriteAsset("audio/clips/DoorsOpen.clip", R"({"length": 1.2})");
  world.WriteAsset("audio/clips/DoorsClose.clip", R"({"length": 0.8})");
  // Ids are stored as numbers, 18 for DoorsOpen and 17 for DoorsClose, so renumbering the enum
  // would silently change the sounds of saved scenes.
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Door", "components": [{"id": 2, "type": "SoundPlayer",
    "fields": {"dontPlay": false, "entries": [
      {"Id": 18, "Clip": {"asset": "audio/clips/DoorsOpen.clip"},
       "Output": {"asset": "audio/Game.mixer", "group": "Effects"}},
      {"Id": 17, "Clip": {"asset": "audio/clips/DoorsClose.clip"}, "Label": "close"}]}}]}]})");
  auto* p = engine::GameObject::Find("Door")->GetComponent<SoundPlayer>();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->entries().size(), 2u);
  // Put together on loading from the sound's name, the clip's name and the output group, before a
  // frame has run.
  EXPECT_EQ(p->entries()[0].Label, "DoorsOpen - DoorsOpen - Effects");
  EXPECT_EQ(p->entries()[1].Label, "close");  // no output group: the label stays
  world.Frames(1);
  p->Play(SoundId::DoorsOpen);
  AudioSource* s = SourceOf(p, SoundId::DoorsOpen);
  ASSERT_NE(s->outputAudioMixerGroup(), nullptr);
  EXPECT_EQ(s->outputAudioMixerGroup()->name(), "Effects");
  EXPECT_FLOAT_EQ(p->GetClipLength(SoundId::DoorsOpen), 1.2f);
  EXPECT_EQ(engine::SoundLog::Count(engine::SoundEvent::Play, "Door", "DoorsOpen"), 1);
}

TEST_F(SoundPlayerTest, TheProjectsSoundPrefabAndClipsLoad) {
  const std::vector<engine::Object*> clips = engine::AssetDatabase::LoadAll("audio/clips", &typeid(AudioClip));
  // A lower bound, so new clips can be added without touching the test.
  EXPECT_GE(clips.size(), 12u);
  for (engine::Object* o : clips) EXPECT_GT(dynamic_cast<AudioClip*>(o)->length(), 0.f) << o->name();
  auto* prefab = dynamic_cast<engine::GameObject*>(engine::AssetDatabase::Load("prefabs/audio/SoundPlayer.prefab"));
  ASSERT_NE(prefab, nullptr);
  // Works on a copy, so playing does not change the loaded prefab.
  engine::GameObject* go = engine::Object::Instantiate(prefab);
  ASSERT_NE(go, nullptr);
  auto* p = go->GetComponent<SoundPlayer>();
  ASSERT_NE(p, nullptr);
  world.Frames(1);
  EXPECT_EQ(p->Variants(SoundId::PlayerNPCFootstepConcrete).size(), 2u);
  EXPECT_EQ(p->Variants(SoundId::MonsterGrowl).size(), 2u);
  for (SoundId id : {SoundId::DoorsOpen, SoundId::DoorsClose, SoundId::DoorsBlocked, SoundId::CharacterSingleShoot,
                     SoundId::PlayerNPCFootstepConcrete, SoundId::PlayerNPCTakingWounds, SoundId::HeartBeat,
                     SoundId::MonsterGrowl, SoundId::CollectingItem, SoundId::Fire}) {
    SCOPED_TRACE(SoundIdName(id));
    p->Play(id);
    // The length is above 0 only while a variant plays, so this also shows that the sound started.
    EXPECT_GT(p->GetClipLength(id), 0.f);
    // Variant 0 need not be the one drawn, so its group has to be set without its having been
    // played.
    ASSERT_NE(p->Variants(id)[0]->Source->outputAudioMixerGroup(), nullptr);
    EXPECT_EQ(p->Variants(id)[0]->Source->outputAudioMixerGroup()->name(), "Effects");
  }
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

}  // namespace
