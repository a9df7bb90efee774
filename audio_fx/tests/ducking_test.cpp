// Mixer ducking (levels captured from the settings or the mixer, the gate, repeated ducks, restores)
// and the preview source (real-time stop timer, one continuous playback, no clip).
#include <gtest/gtest.h>

#include <limits>

#include "audio_fx/AudioMixerVolumes.h"
#include "audio_fx/AudioTypes.h"
#include "audio_fx/MixerVolumeFader.h"
#include "audio_fx/PreviewSoundSource.h"
#include "core/CoreTypes.h"
#include "core/DuckingGate.h"
#include "core/ServiceLocator.h"
#include "engine/audio/SoundLog.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/UserSettingsStore.h"

using namespace game;
using engine::LogType;

namespace {

// Checks that ducking lowers the music and effects channels and puts them back, and that a preview
// sound lasts only while requests keep arriving. The ducking tests set levels on the mixer
// service, act on a fader and read the levels back from the same service. A settable gate, reached
// through a static locator, answers whether ducking is allowed and counts how often it is asked.
// The preview tests step the test world's time instead and read the audio source and the sound
// log.
class FakeGate : public DuckingGate {
 public:
  bool IsDuckingAllowed() override {
    ++asked;
    return allowed;
  }
  bool allowed = true;
  int asked = 0;
};

// The locator is given a plain function, which cannot reach a fixture member, so the gate lives at
// file scope. SetUp assigns a fresh one, or the count and answer of one test would leak into the
// next.
FakeGate g_gate;
DuckingGate* LocateGate() { return &g_gate; }

class DuckingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterAudioTypes();
    engine::RuntimeInitialize::RunBeforeFirstScene();
    settings = dynamic_cast<UserSettingsStore*>(UserSettingsStore::Instance());
    settings->Initialize();
    mixer = AudioMixerVolumes::Instance();
    ASSERT_NE(mixer, nullptr);
    fader = world.Add<MixerVolumeFader>("Fader");
    g_gate = FakeGate{};
  }
  void TearDown() override { ServiceLocator<DuckingGate>::SetSource(nullptr); }

  void Levels(float music, float effects, float voice = 0.f) {
    mixer->SetVolume(VolumeChannel::MusicVolume, music);
    mixer->SetVolume(VolumeChannel::EffectsVolume, effects);
    mixer->SetVolume(VolumeChannel::VoiceVolume, voice);
  }
  float Music() { return mixer->GetVolume(VolumeChannel::MusicVolume); }
  float Effects() { return mixer->GetVolume(VolumeChannel::EffectsVolume); }
  float Voice() { return mixer->GetVolume(VolumeChannel::VoiceVolume); }

  engine::test::TestWorld world;
  UserSettingsStore* settings = nullptr;
  AudioMixerService* mixer = nullptr;
  MixerVolumeFader* fader = nullptr;
};

TEST_F(DuckingTest, DuckingMovesBothChannelsAQuarterOfTheWayToSilenceAndLeavesTheVoice) {
  struct Case {
    float level;
    float ducked;
  };
  // The expected value is level + (-80 - level) / 4. From 6 dB there are 86 dB to go, so it drops
  // by 21.5 to -15.5; -80 is already at the floor and stays.
  const Case cases[] = {{0.f, -20.f}, {-10.f, -27.5f}, {-6.f, -24.5f}, {-80.f, -80.f}, {6.f, -15.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Levels(c.level, c.level, -3.f);
    fader->Duck();
    EXPECT_FLOAT_EQ(Music(), c.ducked);
    EXPECT_FLOAT_EQ(Effects(), c.ducked);
    EXPECT_FLOAT_EQ(Voice(), -3.f);
    // Each row must end restored, because a duck still in force keeps its old capture and would
    // ignore the next row's levels.
    fader->RestoreIfAllowed();
    EXPECT_FLOAT_EQ(Music(), c.level);
    EXPECT_FLOAT_EQ(Effects(), c.level);
  }
}

TEST_F(DuckingTest, StoredSettingsAreTheLevelsToDuckFromAndRestore) {
  settings->SetChannelVolume1(-30.f);
  settings->SetChannelVolume0(-10.f);
  settings->Save();
  Levels(-5.f, -5.f);  // the mixer differs from the settings
  fader->Duck();
  // From -30 there are 50 dB left to -80, and a quarter of that is 12.5. Ducking from the mixer's
  // -5 would give -23.75 instead.
  EXPECT_FLOAT_EQ(Music(), -42.5f);
  EXPECT_FLOAT_EQ(Effects(), -27.5f);
  fader->RestoreIfAllowed();
  EXPECT_FLOAT_EQ(Music(), -30.f);
  EXPECT_FLOAT_EQ(Effects(), -10.f);
}

TEST_F(DuckingTest, ASecondDuckKeepsTheFirstCaptureSoTheRestoreIsRight) {
  Levels(0.f, -6.f);
  fader->Duck();
  fader->Duck();  // the mixer now holds ducked levels: they are not taken for the user's
  // Ducking again from -20 would give -35, and the restore would then stop at -20 instead of 0.
  EXPECT_FLOAT_EQ(Music(), -20.f);
  EXPECT_FLOAT_EQ(Effects(), -24.5f);
  fader->RestoreIfAllowed();
  EXPECT_FLOAT_EQ(Music(), 0.f);
  EXPECT_FLOAT_EQ(Effects(), -6.f);
  Levels(-10.f, -10.f);  // after a restore, a new duck captures afresh
  fader->Duck();
  EXPECT_FLOAT_EQ(Music(), -27.5f);
}

TEST_F(DuckingTest, ARestoreWithoutADuckChangesNothing) {
  Levels(-12.f, -40.f);
  fader->RestoreIfAllowed();
  EXPECT_FLOAT_EQ(Music(), -12.f);
  EXPECT_FLOAT_EQ(Effects(), -40.f);
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "nothing was ducked"));
}

TEST_F(DuckingTest, TheGateIsAskedAtEachCallButDuckItselfHasNone) {
  ServiceLocator<DuckingGate>::SetSource(&LocateGate);
  FakeGate& gate = g_gate;
  Levels(0.f, 0.f);
  gate.allowed = false;
  fader->DuckIfAllowed();
  EXPECT_FLOAT_EQ(Music(), 0.f);
  fader->Duck();
  EXPECT_FLOAT_EQ(Music(), -20.f);
  fader->RestoreIfAllowed();
  EXPECT_FLOAT_EQ(Music(), -20.f);
  gate.allowed = true;
  fader->RestoreIfAllowed();
  EXPECT_FLOAT_EQ(Music(), 0.f);
  fader->DuckIfAllowed();
  EXPECT_FLOAT_EQ(Effects(), -20.f);
  // Two DuckIfAllowed and two RestoreIfAllowed calls make four; the plain Duck adds none.
  EXPECT_EQ(gate.asked, 4);

  ServiceLocator<DuckingGate>::SetSource(nullptr);  // no gate: allowed
  fader->RestoreIfAllowed();
  EXPECT_FLOAT_EQ(Effects(), 0.f);
}

class PreviewTest : public ::testing::Test {
 protected:
  PreviewSoundSource* Make(bool withClip) {
    engine::GameObject* go = world.Spawn("Preview");
    // The object stays inactive while it is put together, so the clip is already set when it is
    // activated.
    go->SetActive(false);
    auto* p = go->AddComponent<PreviewSoundSource>();
    // 300 samples at 1000 a second last 0.3 s, so a source still playing half a second after a
    // request must be looping.
    if (withClip) p->clip = engine::AudioClip::Create("Blip", 300, 1, 1000);
    go->SetActive(true);
    return p;
  }
  static int Plays() { return engine::SoundLog::Count(engine::SoundEvent::Play, {}, "Blip"); }
  engine::test::TestWorld world;
};

TEST_F(PreviewTest, RequestsKeepOneLoopGoingAndItStopsOneRealSecondAfterTheLast) {
  PreviewSoundSource* p = Make(true);
  ASSERT_TRUE(p->ready());
  EXPECT_TRUE(p->source()->loop());
  EXPECT_FALSE(p->source()->isPlaying());  // not on awake
  engine::Time::set_timeScale(0.f);  // the game paused: the timer runs on real time
  // Requests come at 0, 0.5, 1, 1.5 and 2 s, and each puts off the stop. At 2.5 s only half a
  // second has passed since the last one, so the sound still plays.
  for (int i = 0; i < 5; ++i) {
    p->Play();
    world.Seconds(0.5f);
  }
  EXPECT_TRUE(p->source()->isPlaying());
  EXPECT_EQ(Plays(), 1);
  world.Seconds(0.6f);
  EXPECT_FALSE(p->source()->isPlaying());
  p->Play();  // the reused wait object works again
  world.Seconds(0.9f);
  EXPECT_TRUE(p->source()->isPlaying());
  world.Seconds(0.2f);
  EXPECT_FALSE(p->source()->isPlaying());
  // The time scale is static, so it is put back or later tests would run paused.
  engine::Time::set_timeScale(1.f);
}

TEST_F(PreviewTest, WithoutAClipRequestsAreIgnored) {
  PreviewSoundSource* p = Make(false);
  EXPECT_FALSE(p->ready());
  p->Play();
  world.Frames(2);
  EXPECT_EQ(p->gameObject()->GetComponent<engine::AudioSource>(), nullptr);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

}  // namespace
