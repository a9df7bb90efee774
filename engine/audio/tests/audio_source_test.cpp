// Audio clips and sources on the simulated clock: clip files, playback states, unscaled time, one-shots,
// disabled sources, property ranges, scene fields and the sound log.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundLog.h"
#include "engine/core/Assets.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// Tests play sources against the simulated clock of a TestWorld and then compare what the sources
// report with what SoundLog recorded.
class AudioSourceTest : public ::testing::Test {
 protected:
  // A source on its own object with a clip of `seconds`.
  AudioSource* Source(const std::string& object, float seconds, const std::string& clipName = "Clip") {
    auto* s = world.Add<AudioSource>(object);
    // At 1000 Hz one sample lasts one millisecond, so 0.25 s becomes 250 samples. Rounding keeps a
    // product that lands just below a whole number from losing a sample.
    s->set_clip(AudioClip::Create(clipName, static_cast<int>(std::lround(seconds * 1000)), 1, 1000));
    return s;
  }
  // The events of one object, oldest first. Objects are told apart by name alone, so sources
  // compared in one test need different names.
  static std::vector<SoundEvent> Events(std::string_view object) {
    std::vector<SoundEvent> out;
    for (const SoundLogEntry& e : SoundLog::Entries())
      if (e.source == object) out.push_back(e.event);
    return out;
  }

  test::TestWorld world;
};

using E = SoundEvent;

TEST_F(AudioSourceTest, ClipFilesGiveLengthAndFormat) {
  world.UseTempAssets();
  world.WriteAsset("audio/clips/Door.clip", R"({"length": 1.25, "channels": 2, "frequency": 48000})");
  // Only the length is given, so channels and frequency must come from the defaults: mono and
  // kDefaultFrequency.
  world.WriteAsset("audio/clips/Short.clip", R"({"length": 0.5})");
  auto* door = dynamic_cast<AudioClip*>(AssetDatabase::Load("audio/clips/Door.clip"));
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->name(), "Door");
  EXPECT_FLOAT_EQ(door->length(), 1.25f);
  // 1.25 s at 48000 Hz is 60000 samples. The count is per channel, so the two channels do not
  // double it.
  EXPECT_EQ(door->samples(), 60000);
  EXPECT_EQ(door->channels(), 2);
  EXPECT_EQ(door->frequency(), 48000);
  // The extension may be left out of the path.
  auto* shortClip = dynamic_cast<AudioClip*>(AssetDatabase::Load("audio/clips/Short"));
  ASSERT_NE(shortClip, nullptr);
  EXPECT_EQ(shortClip->channels(), 1);
  EXPECT_EQ(shortClip->frequency(), AudioClip::kDefaultFrequency);
  EXPECT_FLOAT_EQ(shortClip->length(), 0.5f);
}

TEST_F(AudioSourceTest, BadClipDescriptionsAreRefusedWithAReason) {
  // Each text breaks one rule, and the reason is a piece of the error expected for it.
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"not json", "not a clip description"},
      {"[1, 2]", "not a clip description"},
      {R"({"channels": 1})", "\"length\" is missing"},
      {R"({"length": "long"})", "\"length\" is missing"},
      {R"({"length": -1})", "not negative"},
      {R"({"length": 1, "channels": 0})", "channels must be 1 to 8"},
      {R"({"length": 1, "channels": 1.5})", "\"channels\" is not a whole number"},
      {R"({"length": 1, "frequency": 0})", "\"frequency\" must be above 0"},
      {R"({"length": 1e12})", "too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Without this, an error left by an earlier case with the same reason could satisfy the check.
    world.log().Clear();
    EXPECT_EQ(AudioClip::Parse("Bad", c.text), nullptr);
    EXPECT_TRUE(world.log().Contains(LogType::Error, c.reason));
  }
  // Create enforces the limits for clips made in code too: no negative sample count, at most 8
  // channels and a frequency above 0.
  EXPECT_EQ(AudioClip::Create("Bad", -1, 1, 44100), nullptr);
  EXPECT_EQ(AudioClip::Create("Bad", 10, 9, 44100), nullptr);
  EXPECT_EQ(AudioClip::Create("Bad", 10, 1, 0), nullptr);
  ASSERT_NE(AudioClip::Create("Good", 22050, 1, 44100), nullptr);
  // 22050 samples at 44100 Hz last half a second.
  EXPECT_FLOAT_EQ(AudioClip::Create("Good", 22050, 1, 44100)->length(), 0.5f);
}

TEST_F(AudioSourceTest, PlaysUntilTheClipEndsAndLogsEveryStep) {
  AudioSource* s = Source("Door", 0.5f, "DoorsOpen");
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  world.Seconds(0.4f);
  EXPECT_TRUE(s->isPlaying());
  // Time moves in whole frames, so the position may miss 0.4 by a little.
  EXPECT_NEAR(s->time(), 0.4f, 0.02f);
  // Brings the total to 0.55 s, past the 0.5 s clip.
  world.Seconds(0.15f);
  EXPECT_FALSE(s->isPlaying());
  // A natural end rewinds the source.
  EXPECT_FLOAT_EQ(s->time(), 0.f);
  EXPECT_EQ(Events("Door"), (std::vector<E>{E::Play, E::End}));
  const std::vector<SoundLogEntry> log = SoundLog::Entries();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].clip, "DoorsOpen");
  // Play was called before the world ran a frame; the end was noticed in a later one.
  EXPECT_EQ(log[0].frame, 0);
  EXPECT_GT(log[1].frame, 0);
  EXPECT_NEAR(log[1].unscaledTime, 0.5, 0.02);
  // A source that has ended also leaves the set of active sources.
  EXPECT_EQ(AudioSource::activeCount(), 0u);
}

TEST_F(AudioSourceTest, LoopsNeverEnd) {
  AudioSource* s = Source("Fire", 0.25f);
  s->set_loop(true);
  s->Play();
  // Eight passes of the 0.25 s clip; the position wraps at each and no End is logged.
  world.Seconds(2.f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_LT(s->time(), 0.25f);
  EXPECT_EQ(SoundLog::Count(E::End), 0);
  s->set_loop(false);  // the loop ends at the end of the current pass
  // 0.3 s is longer than one whole pass, so the loop runs out wherever it stood when looping was
  // switched off.
  world.Seconds(0.3f);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, StopPauseResumeAndRestart) {
  AudioSource* s = Source("Radio", 1.f);
  s->Play();
  world.Seconds(0.3f);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  // The place is read after pausing, then compared after a long wait and again after resuming.
  const float at = s->time();
  world.Seconds(2.f);  // a paused source keeps its place and never ends
  EXPECT_FLOAT_EQ(s->time(), at);
  s->Play();  // resumes
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), at);
  s->Pause();
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  // Moves the position away from where it resumed, so the 0 read below can only come from a
  // restart.
  world.Seconds(0.2f);
  s->Play();  // a playing source restarts
  EXPECT_FLOAT_EQ(s->time(), 0.f);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  s->Stop();  // stopping a stopped source logs nothing
  // Resuming is logged as Play, whether through Play or UnPause, and a restart logs another Play
  // without a Stop before it. The second Stop adds nothing.
  EXPECT_EQ(Events("Radio"), (std::vector<E>{E::Play, E::Pause, E::Play, E::Pause, E::Play, E::Play, E::Stop}));
}

TEST_F(AudioSourceTest, AudioFollowsUnscaledTimeAndPitch) {
  AudioSource* slow = Source("Paused game", 0.5f);
  AudioSource* fast = Source("Fast", 0.5f);
  fast->set_pitch(2.f);
  // Scaled time stands still from here on, so a sound that ends must have followed the unscaled
  // clock.
  Time::set_timeScale(0.f);
  slow->Play();
  fast->Play();
  world.Seconds(0.3f);
  EXPECT_TRUE(slow->isPlaying());
  EXPECT_FALSE(fast->isPlaying());  // twice the rate: over after 0.25 s
  world.Seconds(0.3f);
  EXPECT_FALSE(slow->isPlaying());  // time scale 0 does not hold sounds back
}

TEST_F(AudioSourceTest, OneShotsSoundBesideTheClipAndStopWithIt) {
  AudioSource* s = Source("Gun", 2.f);
  // 100 samples at 1000 Hz last 0.1 s, so the 0.2 s wait below outlasts the shot.
  AudioClip* shot = AudioClip::Create("Shot", 100, 1, 1000);
  s->PlayOneShot(shot, 0.5f);
  // A one-shot alone makes the source count as playing, though its own clip was never started.
  EXPECT_TRUE(s->isPlaying());
  world.Seconds(0.2f);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  s->PlayOneShot(shot);
  s->PlayOneShot(shot);
  // Silences the clip and both shots, yet logs a single Stop.
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  // Gives the stopped shots time to run out; had they survived, End entries would follow the Stop.
  world.Frames(10);
  EXPECT_EQ(Events("Gun"), (std::vector<E>{E::OneShot, E::End, E::Play, E::OneShot, E::OneShot, E::Stop}));
  world.log().Clear();
  s->PlayOneShot(nullptr);
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "without a clip"));
}

TEST_F(AudioSourceTest, DisabledSourcesStayQuietAndDisablingStops) {
  AudioSource* s = Source("Hum", 5.f);
  // Otherwise enabling the source again below would start it and add a Play to the log.
  s->set_playOnAwake(false);
  s->Play();
  s->set_enabled(false);
  EXPECT_FALSE(s->isPlaying());
  // Refused with a warning and left out of the sound log, so the final list has no entry for it.
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "can not play a disabled audio source"));
  s->set_enabled(true);
  s->Play();
  // Deactivating the object stops the sound just as disabling the component does.
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Events("Hum"), (std::vector<E>{E::Play, E::Stop, E::Play, E::Stop}));
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabled) {
  world.UseTempAssets();
  world.WriteAsset("audio/clips/Hum.clip", R"({"length": 3})");
  world.LoadScene(R"({"objects": [
    {"id": 1, "name": "Auto", "components": [{"id": 2, "type": "AudioSource", "fields": {
      "clip": {"asset": "audio/clips/Hum.clip"}, "loop": true}}]},
    {"id": 3, "name": "Manual", "components": [{"id": 4, "type": "AudioSource", "fields": {
      "clip": {"asset": "audio/clips/Hum.clip"}, "playOnAwake": false}}]}]})");
  // "Auto" does not mention playOnAwake, so it also shows that the default is on.
  auto* autoSource = GameObject::Find("Auto")->GetComponent<AudioSource>();
  auto* manual = GameObject::Find("Manual")->GetComponent<AudioSource>();
  ASSERT_NE(autoSource, nullptr);
  ASSERT_NE(manual, nullptr);
  EXPECT_TRUE(autoSource->isPlaying());
  EXPECT_FALSE(manual->isPlaying());
  autoSource->gameObject()->SetActive(false);
  autoSource->gameObject()->SetActive(true);  // enabled again: plays again
  EXPECT_TRUE(autoSource->isPlaying());
}

TEST_F(AudioSourceTest, SceneFieldsAreReadThroughTheRanges) {
  world.UseTempAssets();
  world.WriteAsset("audio/Game.mixer", R"({"groups": ["Master", "Master/Effects"]})");
  // Loading applies the same limits as the setters: volume 3 becomes 1 and priority 999 becomes
  // 256. The other values lie within their ranges and arrive unchanged.
  world.LoadScene(R"({"objects": [{"id": 1, "name": "S", "components": [{"id": 2, "type": "AudioSource", "fields": {
    "volume": 3, "pitch": 0.5, "spatialBlend": 1, "minDistance": 2, "maxDistance": 30, "rolloffMode": "Linear",
    "priority": 999, "dopplerLevel": 0, "spread": 90, "reverbZoneMix": 0.5, "mute": true,
    "outputAudioMixerGroup": {"asset": "audio/Game.mixer", "group": "Effects"}}}]}]})");
  auto* s = GameObject::Find("S")->GetComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->volume(), 1.f);
  EXPECT_FLOAT_EQ(s->pitch(), 0.5f);
  EXPECT_FLOAT_EQ(s->spatialBlend(), 1.f);
  EXPECT_FLOAT_EQ(s->minDistance(), 2.f);
  EXPECT_FLOAT_EQ(s->maxDistance(), 30.f);
  EXPECT_EQ(s->rolloffMode(), AudioRolloffMode::Linear);
  EXPECT_EQ(s->priority(), 256);
  EXPECT_FLOAT_EQ(s->dopplerLevel(), 0.f);
  EXPECT_FLOAT_EQ(s->spread(), 90.f);
  EXPECT_FLOAT_EQ(s->reverbZoneMix(), 0.5f);
  EXPECT_TRUE(s->mute());
  ASSERT_NE(s->outputAudioMixerGroup(), nullptr);
  EXPECT_EQ(s->outputAudioMixerGroup()->name(), "Effects");

  world.log().Clear();
  world.LoadScene(R"({"objects": [{"id": 1, "name": "T", "components": [{"id": 2, "type": "AudioSource",
    "fields": {"rolloffMode": "Sideways"}}]}]})");
  EXPECT_TRUE(world.log().Contains("names no member: 'Sideways'"));
  // An unknown enum name is logged and the field keeps its default.
  EXPECT_EQ(GameObject::Find("T")->GetComponent<AudioSource>()->rolloffMode(), AudioRolloffMode::Logarithmic);
}

TEST_F(AudioSourceTest, SettersClampAndRefuseValuesThatAreNotNumbers) {
  auto* s = world.Add<AudioSource>("S");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Pairs each setter with its getter through member pointers, so one loop checks them alike. The
  // inputs lie outside the range and the outputs are the nearest limit, such as pitch 7 held at 3.
  const struct {
    const char* name;
    void (AudioSource::*set)(float);
    float (AudioSource::*get)() const;
    float in, out;
  } cases[] = {
      {"volume high", &AudioSource::set_volume, &AudioSource::volume, 1.5f, 1.f},
      {"volume low", &AudioSource::set_volume, &AudioSource::volume, -0.5f, 0.f},
      {"pitch", &AudioSource::set_pitch, &AudioSource::pitch, 7.f, 3.f},
      {"spatialBlend", &AudioSource::set_spatialBlend, &AudioSource::spatialBlend, 2.f, 1.f},
      {"minDistance", &AudioSource::set_minDistance, &AudioSource::minDistance, -1.f, 0.f},
      {"dopplerLevel", &AudioSource::set_dopplerLevel, &AudioSource::dopplerLevel, 9.f, 5.f},
      {"spread", &AudioSource::set_spread, &AudioSource::spread, 400.f, 360.f},
      {"reverbZoneMix", &AudioSource::set_reverbZoneMix, &AudioSource::reverbZoneMix, 2.f, 1.1f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (s->*c.set)(c.in);
    EXPECT_FLOAT_EQ((s->*c.get)(), c.out);
    // The clamped set came first; clearing here ties the error below to the NaN alone.
    world.log().Clear();
    (s->*c.set)(nan);
    // The refused NaN leaves the clamped value in place.
    EXPECT_FLOAT_EQ((s->*c.get)(), c.out);
    EXPECT_TRUE(world.log().Contains(LogType::Error, "not a finite number"));
  }
  // Priority is an integer, so it has only its lower limit to check here; the upper one is covered
  // by the scene test.
  s->set_priority(-4);
  EXPECT_EQ(s->priority(), 0);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsAndDestroyedSourcesLeaveThePlayback) {
  AudioSource* s = Source("A", 1.f);
  s->Play();
  // Swapping the clip in the middle of playback stops the source, which must be played again to
  // sound.
  s->set_clip(AudioClip::Create("Other", 10, 1, 1000));
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  AudioSource* t = Source("B", 1.f);
  t->Play();
  EXPECT_EQ(AudioSource::activeCount(), 2u);
  // Destroying a playing source must take it out of the active set at once, or the next update
  // would reach a dead object.
  Object::DestroyImmediate(s->gameObject());
  EXPECT_EQ(AudioSource::activeCount(), 1u);
  // The remaining source still plays to its end after its neighbour was removed.
  world.Seconds(1.1f);
  EXPECT_FALSE(t->isPlaying());
  EXPECT_EQ(AudioSource::activeCount(), 0u);
}

TEST_F(AudioSourceTest, LogListenersRingAndClear) {
  std::vector<std::string> heard;
  const int id = SoundLog::Subscribe([&](const SoundLogEntry& e) { heard.push_back(SoundLog::Format(e)); });
  AudioSource* s = Source("Bell", 1.f, "Ding");
  s->Play();
  s->Stop();
  // The third Play comes after this, so the listener hears two events while the log holds three.
  SoundLog::Unsubscribe(id);
  s->Play();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], "0.000 s (frame 0): play 'Bell' clip 'Ding'");
  EXPECT_EQ(SoundLog::Count(E::Play, "Bell", "Ding"), 2);
  EXPECT_EQ(SoundLog::Count(E::Play, "Other"), 0);

  SoundLog::set_capacity(2);
  // Three events before and five here make eight recorded, of which the two slots hold the last
  // two.
  for (int i = 0; i < 5; ++i) s->Play();
  EXPECT_EQ(SoundLog::size(), 2u);
  EXPECT_EQ(SoundLog::totalRecorded(), 8u);
  // The capacity is shared by the whole process and a world reset only clears entries, so leaving
  // it at 2 would cut short the logs of later tests.
  SoundLog::set_capacity(SoundLog::kDefaultCapacity);
  EXPECT_EQ(SoundLog::size(), 2u);  // growing keeps what is held
  SoundLog::Clear();
  EXPECT_EQ(SoundLog::size(), 0u);
  // Clearing the log does not touch playback: the source was still playing, so this Stop is
  // recorded.
  s->Stop();
  ASSERT_EQ(SoundLog::Entries().size(), 1u);
  EXPECT_EQ(SoundLog::Entries()[0].event, E::Stop);
}

}  // namespace

namespace {

TEST_F(AudioSourceTest, SampleDataLoadsOnRequestAndUnloadsAgain) {
  // A new clip starts unloaded, and loading finishes within the call, so the state can be checked
  // right after it.
  AudioClip* clip = AudioClip::Create("Line", 1500, 1, 1000);
  AudioClip* empty = AudioClip::Create("Silence", 0, 1, 1000);
  EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
  EXPECT_TRUE(clip->LoadAudioData());
  EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
  EXPECT_TRUE(clip->UnloadAudioData());
  EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
  EXPECT_FALSE(empty->LoadAudioData());  // nothing to load
  EXPECT_EQ(empty->loadState(), AudioDataLoadState::Failed);
}

}  // namespace
