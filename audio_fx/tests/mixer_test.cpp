// The mixer volume service: channel parameters, missing parameters, the order of applied settings,
// the decibel rule, the service prefab and the settings store reaching the service.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "audio_fx/AudioMixerVolumes.h"
#include "audio_fx/AudioTypes.h"
#include "audio_fx/VolumeMath.h"
#include "core/CoreTypes.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/UserSettingsStore.h"

using namespace game;
using engine::LogType;

namespace {

// Checks that volume channels reach the mixer parameters of the same name, both through direct
// calls and through stored settings, and that decibels and linear levels convert both ways. Most
// tests put a volume component on a small mixer described in text and compare what the component
// reports with what the mixer holds. The last two take the shared service from its prefab and send
// saved settings through it. The three starting levels here differ, so a mix-up of channels shows.
constexpr const char* kMixer = R"({"groups": ["Master", "Master/Music"],
  "exposedParameters": {"EffectsVolume": -1, "MusicVolume": -2, "VoiceVolume": -3}})";

// Records the order in which ApplySettings sets the channels.
class OrderedVolumes : public AudioMixerVolumes {
 public:
  std::vector<VolumeChannel> order;
  void SetVolume(VolumeChannel channel, float db) override {
    // Notes the channel, then passes the call on, so one run shows both the order of the writes
    // and the levels that arrive.
    order.push_back(channel);
    AudioMixerVolumes::SetVolume(channel, db);
  }
};

class Mixer : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterAudioTypes();
    engine::RuntimeInitialize::RunBeforeFirstScene();
  }
  static float Param(engine::AudioMixer* m, const char* name) {
    // NaN equals nothing, so if the lookup leaves the value untouched, the comparison in the test
    // fails instead of passing by chance.
    float v = std::numeric_limits<float>::quiet_NaN();
    m->GetFloat(name, v);
    return v;
  }

  engine::test::TestWorld world;
};

TEST_F(Mixer, ChannelsAreTheExposedParametersNamedAfterThem) {
  auto* volumes = world.Add<AudioMixerVolumes>("Volumes");
  volumes->mixer = engine::AudioMixer::Create("Game", kMixer);
  EXPECT_FLOAT_EQ(volumes->GetVolume(VolumeChannel::EffectsVolume), -1.f);
  EXPECT_FLOAT_EQ(volumes->GetVolume(VolumeChannel::MusicVolume), -2.f);
  EXPECT_FLOAT_EQ(volumes->GetVolume(VolumeChannel::VoiceVolume), -3.f);
  volumes->SetVolume(VolumeChannel::MusicVolume, -40.f);
  EXPECT_FLOAT_EQ(Param(volumes->mixer, "MusicVolume"), -40.f);
  EXPECT_FLOAT_EQ(Param(volumes->mixer, "EffectsVolume"), -1.f);
}

TEST_F(Mixer, MissingParametersReadAsZeroAndIgnoreWritesSilently) {
  auto* volumes = world.Add<AudioMixerVolumes>("Volumes");
  volumes->mixer = engine::AudioMixer::Create("Sparse", R"({"exposedParameters": {"MusicVolume": -5}})");
  // The first two are real channels this mixer lacks; the third is made from a bare number to show
  // that it is handled the same way.
  const VolumeChannel missing[] = {VolumeChannel::EffectsVolume, VolumeChannel::VoiceVolume, VolumeChannel{3}};
  for (VolumeChannel c : missing) {
    SCOPED_TRACE(static_cast<int>(c));
    volumes->SetVolume(c, -20.f);
    EXPECT_FLOAT_EQ(volumes->GetVolume(c), 0.f);
  }
  EXPECT_FLOAT_EQ(volumes->GetVolume(VolumeChannel::MusicVolume), -5.f);
  // Counts entries of every type, so even a warning about a missing parameter would fail the test.
  EXPECT_EQ(world.log().Count(), 0);

  volumes->mixer = nullptr;  // no mixer at all is an error, not a crash
  EXPECT_FLOAT_EQ(volumes->GetVolume(VolumeChannel::MusicVolume), 0.f);
  volumes->ApplySettings(UserSettingsData{});
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no audio mixer"));
}

TEST_F(Mixer, ApplySettingsWritesMusicThenEffectsThenVoice) {
  auto* volumes = world.Add<OrderedVolumes>("Volumes");
  volumes->mixer = engine::AudioMixer::Create("Game", kMixer);
  // The settings list effects first, then music, then voice, while the writes go music first. The
  // -10 therefore belongs to the effects channel although that channel is written second.
  volumes->ApplySettings(UserSettingsData{-10.f, -20.f, -30.f, -1, true});
  EXPECT_EQ(volumes->order, (std::vector<VolumeChannel>{VolumeChannel::MusicVolume, VolumeChannel::EffectsVolume,
                                                         VolumeChannel::VoiceVolume}));
  EXPECT_FLOAT_EQ(Param(volumes->mixer, "EffectsVolume"), -10.f);
  EXPECT_FLOAT_EQ(Param(volumes->mixer, "MusicVolume"), -20.f);
  EXPECT_FLOAT_EQ(Param(volumes->mixer, "VoiceVolume"), -30.f);
}

TEST_F(Mixer, DecibelConversionsFollowTheOneRule) {
  // The rule is 10^(dB / 20), so -80 dB gives 10^-4, or 0.0001. The other way is 20 * log10(x), so
  // 0.5 gives about -6.02 dB.
  EXPECT_NEAR(VolumeMath::DecibelToLinear(-80.f), 0.0001f, 1e-9);
  EXPECT_FLOAT_EQ(VolumeMath::DecibelToLinear(0.f), 1.f);
  EXPECT_NEAR(VolumeMath::LinearToDecibel(0.5f), -6.0206f, 1e-3);
  EXPECT_FLOAT_EQ(VolumeMath::LinearToDecibel(1.f), 0.f);
  // -77 dB is a linear level of only about 0.00014, so this shows that very quiet levels survive
  // the round trip.
  EXPECT_NEAR(VolumeMath::LinearToDecibel(VolumeMath::DecibelToLinear(-77.f)), -77.f, 1e-3);
  // A slider at zero (or anything that is not a level) is silence, never minus infinity.
  for (float x : {0.f, -1.f, 0.00001f, std::numeric_limits<float>::quiet_NaN()})
    EXPECT_FLOAT_EQ(VolumeMath::LinearToDecibel(x), VolumeMath::kSilenceDb) << x;
  // NaN is turned into the same linear level as -80 dB, so it does not spread into later sums.
  EXPECT_NEAR(VolumeMath::DecibelToLinear(std::numeric_limits<float>::quiet_NaN()), 0.0001f, 1e-9);
  // The limit itself counts as muted: -77 is, -76.9 is not.
  EXPECT_TRUE(VolumeMath::IsMuted(-77.f));
  EXPECT_FALSE(VolumeMath::IsMuted(-76.9f));
  EXPECT_TRUE(VolumeMath::IsMuted(VolumeMath::LinearToDecibel(0.f)));
}

TEST_F(Mixer, TheServiceComesFromItsPrefabWithTheGameMixer) {
  // The shipped prefab and mixer: their parameter names must be the channel names.
  AudioMixerService* service = AudioMixerVolumes::Instance();
  auto* volumes = dynamic_cast<AudioMixerVolumes*>(service);
  ASSERT_NE(volumes, nullptr);
  ASSERT_TRUE(volumes->mixer) << "the AudioMixerManager prefab has no mixer";
  for (VolumeChannel c : {VolumeChannel::EffectsVolume, VolumeChannel::MusicVolume, VolumeChannel::VoiceVolume}) {
    // Only the returned flag matters here. It tells whether the parameter exists, whatever level
    // the mixer has stored.
    float v = 1.f;
    EXPECT_TRUE(volumes->mixer->GetFloat(VolumeChannelParameter(c), v)) << VolumeChannelParameter(c);
  }
  EXPECT_EQ(AudioMixerService::Locate(), service);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(Mixer, StoredSettingsReachTheMixerThroughTheService) {
  AudioMixerService* service = AudioMixerVolumes::Instance();
  ASSERT_NE(service, nullptr);
  service->SetVolume(VolumeChannel::MusicVolume, -12.f);
  auto* settings = dynamic_cast<UserSettingsStore*>(UserSettingsStore::Instance());
  settings->Initialize();
  EXPECT_FALSE(settings->Apply());  // nothing saved yet: the mixer keeps its level
  EXPECT_FLOAT_EQ(service->GetVolume(VolumeChannel::MusicVolume), -12.f);

  // Channel 1 is music and channel 0 is effects, as the checks below show; different values would
  // expose a swap.
  settings->SetChannelVolume1(-30.f);
  settings->SetChannelVolume0(-77.f);
  settings->Save();
  EXPECT_TRUE(settings->Apply());
  EXPECT_FLOAT_EQ(service->GetVolume(VolumeChannel::MusicVolume), -30.f);
  EXPECT_FLOAT_EQ(service->GetVolume(VolumeChannel::EffectsVolume), -77.f);
  // The voice was never set, so it arrives as the 0 dB default of the saved settings.
  EXPECT_FLOAT_EQ(service->GetVolume(VolumeChannel::VoiceVolume), 0.f);
}

}  // namespace
