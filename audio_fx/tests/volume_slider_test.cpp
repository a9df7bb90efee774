// The volume sliders: each slider drives its own channel (0, 1, 5) in the mixer and the settings, the
// range from 0.00013 to MaxVolume, the mute threshold crossed once each way, first start without stored
// settings, no change reported on opening, listeners not doubled, unknown channels and the saver.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio_fx/AudioMixerVolumes.h"
#include "audio_fx/AudioTypes.h"
#include "audio_fx/MusicPlayer.h"
#include "audio_fx/VolumeChannelHandler.h"
#include "audio_fx/VolumeMath.h"
#include "audio_fx/VolumeSliderView.h"
#include "core/BackgroundMusicService.h"
#include "core/CoreTypes.h"
#include "core/GameEvents.h"
#include "core/ServiceLocator.h"
#include "engine/audio/SoundLog.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Slider.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/UserSettingsStore.h"

using namespace game;
using engine::LogType;

namespace {

// Opens slider views on the shared mixer and settings, moves the sliders and checks what reaches
// the mixer, the settings, the sound-setting event and the music service. A slider value is
// linear; it becomes decibels for the mixer and the settings, and the handler of its channel turns
// the level into a muted or audible state and reports only a change of that state. This fake
// stands in for the music service and records each mute call in order, so tests can compare the
// full sequence. The fixture puts it into the service locator before each test and restores the
// real player afterwards.
class FakeMusic : public BackgroundMusicService {
 public:
  void Initialize(const ServiceArgs&) override {}
  void SetMuted(bool muted) override { calls.push_back(muted); }
  std::vector<bool> calls;
};

// A global because the locator is given a plain function, which cannot carry a fixture pointer. It
// outlives each test, so SetUp empties its calls.
FakeMusic g_music;
BackgroundMusicService* LocateMusic() { return &g_music; }

class VolumeSliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterAudioTypes();
    engine::RuntimeInitialize::RunBeforeFirstScene();
    g_music.calls.clear();
    ServiceLocator<BackgroundMusicService>::SetSource(&LocateMusic);
    settings = dynamic_cast<UserSettingsStore*>(UserSettingsStore::Instance());
    settings->Initialize();
    mixer = AudioMixerVolumes::Instance();
    ASSERT_NE(mixer, nullptr);
    // Records each sound-setting event in order; the subscription is held in a member so that it
    // lasts for the whole test.
    effectsMuted = GameEvents::SoundSettingChanged.Subscribe([this](bool m) { soundSetting.push_back(m); });
  }
  // The locator's source is shared by the whole program, so the fake must not stay behind for
  // later tests.
  void TearDown() override { ServiceLocator<BackgroundMusicService>::SetSource(&MusicPlayer::Instance); }

  // A slider view on a fresh object, enabled once its fields are set.
  VolumeSliderView* MakeView(VolumeChannel channel, float maxVolume = 0.f, bool withPreview = false) {
    engine::GameObject* go = world.Spawn("Slider" + std::to_string(static_cast<int>(channel)));
    // Inactive while it is put together: the view reads its slider and config when enabled, and
    // these are set only afterwards.
    go->SetActive(false);
    auto* slider = go->AddComponent<engine::Slider>();
    auto* config = go->AddComponent<VolumeChannelConfig>();
    config->Channel = channel;
    // In decibels: the default 0 gives a slider that ends at 1.0, and 20 one that ends at 10.
    config->MaxVolume = maxVolume;
    auto* view = go->AddComponent<VolumeSliderView>();
    view->slider = slider;
    view->config = config;
    if (withPreview) {
      auto* preview = go->AddComponent<PreviewSoundSource>();
      preview->clip = engine::AudioClip::Create("Preview", 500, 1, 1000);
      view->preview = preview;
    }
    go->SetActive(true);
    return view;
  }
  static float Settings(UserSettingsStore* s, VolumeChannel c) {
    switch (c) {
      case VolumeChannel::EffectsVolume: return s->GetChannelVolume0();
      case VolumeChannel::MusicVolume: return s->GetChannelVolume1();
      // Takes in the voice channel and any value without a case of its own.
      default: return s->GetChannelVolume5();
    }
  }
  // Save() also marks the settings as stored, so views opened later start from these levels and
  // not from the mixer's.
  void SaveLevels(float effects, float music, float voice) {
    settings->SetChannelVolume0(effects);
    settings->SetChannelVolume1(music);
    settings->SetChannelVolume5(voice);
    settings->Save();
  }

  engine::test::TestWorld world;
  UserSettingsStore* settings = nullptr;
  AudioMixerService* mixer = nullptr;
  HubSubscription effectsMuted;
  std::vector<bool> soundSetting;
};

TEST_F(VolumeSliderTest, EachSliderDrivesItsOwnChannelInTheMixerAndTheSettings) {
  const VolumeChannel channels[] = {VolumeChannel::EffectsVolume, VolumeChannel::MusicVolume,
                                    VolumeChannel::VoiceVolume};
  SaveLevels(0.f, 0.f, 0.f);
  // The settings are at 0 dB already; the mixer is levelled too, so that a change on the wrong
  // channel shows.
  for (VolumeChannel c : channels) mixer->SetVolume(c, 0.f);
  for (VolumeChannel c : channels) {
    SCOPED_TRACE(VolumeChannelParameter(c));
    VolumeSliderView* view = MakeView(c);
    EXPECT_EQ(view->handler(), VolumeMath::Handler(c));
    // Half of full scale is 20 * log10(0.5) = -6.0206 dB.
    view->slider->set_value(0.5f);
    EXPECT_NEAR(mixer->GetVolume(c), -6.0206f, 1e-3);
    EXPECT_NEAR(Settings(settings, c), -6.0206f, 1e-3);
    // Channels handled in earlier passes already stand at -6 dB, so only those with a higher
    // number can be checked for 0 dB.
    for (VolumeChannel other : channels)
      if (static_cast<int>(other) > static_cast<int>(c)) {  // channels set later still hold 0 dB
        EXPECT_FLOAT_EQ(mixer->GetVolume(other), 0.f) << VolumeChannelParameter(other);
      }
  }
}

TEST_F(VolumeSliderTest, RangeRunsFromJustBelowTheMuteLevelToMaxVolume) {
  struct Case {
    float maxVolume;
    float maxLinear;
  };
  // The upper end is 10^(dB / 20): 0 gives 1, 20 gives 10 and 6 gives 1.99526.
  for (Case c : {Case{0.f, 1.f}, Case{20.f, 10.f}, Case{6.f, 1.99526f}}) {
    SCOPED_TRACE(c.maxVolume);
    VolumeSliderView* view = MakeView(VolumeChannel::VoiceVolume, c.maxVolume);
    EXPECT_NEAR(view->slider->maxValue(), c.maxLinear, 1e-4);
    // The lower end stays above zero because zero has no finite level in decibels.
    EXPECT_FLOAT_EQ(view->slider->minValue(), VolumeSliderView::kMinimumLinear);
    // Above every maximum in the table, so the slider clamps it and the mixer ends at exactly
    // maxVolume.
    view->slider->set_value(100.f);
    EXPECT_NEAR(mixer->GetVolume(VolumeChannel::VoiceVolume), c.maxVolume, 1e-3);
    // Clamped to 0.00013, and 20 * log10(0.00013) is about -77.72, just under the mute level of
    // -77.
    view->slider->set_value(0.f);  // the bottom: about -77.7 dB, muted
    const float bottom = mixer->GetVolume(VolumeChannel::VoiceVolume);
    EXPECT_NEAR(bottom, -77.72f, 0.01);
    EXPECT_TRUE(VolumeMath::IsMuted(bottom));
  }
}

TEST_F(VolumeSliderTest, TheMuteThresholdTable) {
  struct Case {
    float db;
    bool muted;
  };
  // -77 and -76.99 sit on either side of the edge; the level itself belongs to the muted side.
  const Case cases[] = {{-80.f, true}, {-77.f, true}, {-76.99f, false}, {-20.f, false}, {0.f, false}, {20.f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.db);
    EXPECT_EQ(VolumeMath::IsMuted(c.db), c.muted);
    // The slider keeps levels as linear values, so the way there and back must not carry -77 over
    // the edge by rounding.
    EXPECT_EQ(VolumeMath::IsMuted(VolumeMath::LinearToDecibel(VolumeMath::DecibelToLinear(c.db))), c.muted);
    VolumeChannelHandler* h = VolumeMath::Handler(VolumeChannel::VoiceVolume);
    // Sets the state straight from the level, whatever it was in the row before.
    h->InitState(c.db);
    EXPECT_EQ(h->muteState(), c.muted ? VolumeChannelHandler::kMuted : VolumeChannelHandler::kAudible);
  }
  // Only the channels in use have a handler; for others the caller gets null and has to check.
  EXPECT_EQ(VolumeMath::Handler(VolumeChannel{3}), nullptr);
}

TEST_F(VolumeSliderTest, DraggingAcrossTheThresholdMutesAndUnmutesOnceEachWay) {
  SaveLevels(0.f, 0.f, 0.f);
  VolumeSliderView* effects = MakeView(VolumeChannel::EffectsVolume);
  VolumeSliderView* music = MakeView(VolumeChannel::MusicVolume);
  VolumeSliderView* voice = MakeView(VolumeChannel::VoiceVolume);
  // Moves in 40 steps of 2 dB, as a finger would. Going down, -76 is still audible and -78 is
  // muted, so the edge is crossed once; -78 and -80 both lie below the slider's minimum and are
  // clamped to it.
  const auto drag = [](VolumeSliderView* v, float fromDb, float toDb) {
    const int steps = 40;
    for (int i = 0; i <= steps; ++i)
      v->slider->set_value(VolumeMath::DecibelToLinear(fromDb + (toDb - fromDb) * i / steps));
  };
  for (VolumeSliderView* v : {effects, music, voice}) drag(v, 0.f, -80.f);
  // One entry though several steps lie below the edge, and none from the music or voice slider.
  EXPECT_EQ(soundSetting, (std::vector<bool>{true}));
  EXPECT_EQ(g_music.calls, (std::vector<bool>{true}));
  EXPECT_TRUE(settings->IsChannel0Muted());
  EXPECT_TRUE(settings->IsChannel5Muted());  // the voice only stores its level
  for (VolumeSliderView* v : {effects, music, voice}) drag(v, -80.f, 0.f);
  EXPECT_EQ(soundSetting, (std::vector<bool>{true, false}));
  EXPECT_EQ(g_music.calls, (std::vector<bool>{true, false}));

  // A level of exactly -77 dB is muted; the handler is shared by every slider of its channel.
  VolumeSliderView* second = MakeView(VolumeChannel::EffectsVolume);
  EXPECT_EQ(second->handler(), effects->handler());
  // The first call crosses into muted and raises the event. The second, made through the other
  // view, finds the shared state already muted and adds nothing.
  effects->handler()->UpdateState(-77.f);
  second->handler()->UpdateState(-77.5f);
  EXPECT_EQ(soundSetting, (std::vector<bool>{true, false, true}));
}

TEST_F(VolumeSliderTest, FirstStartWithoutStoredSettingsTakesAndStoresTheMixerLevel) {
  // Must hold before the view opens, as this decides whether it starts from the mixer or from the
  // settings.
  ASSERT_FALSE(settings->HasSavedSettings());
  mixer->SetVolume(VolumeChannel::MusicVolume, -12.f);
  VolumeSliderView* view = MakeView(VolumeChannel::MusicVolume);
  EXPECT_FALSE(view->hasSavedSettings());
  EXPECT_NEAR(view->slider->value(), VolumeMath::DecibelToLinear(-12.f), 1e-6);
  // The level taken from the mixer was also written to the settings, which had none.
  EXPECT_FLOAT_EQ(settings->GetChannelVolume1(), -12.f);

  SaveLevels(0.f, -30.f, 0.f);
  // Mixer and settings now differ on purpose, to show which of them the slider follows.
  mixer->SetVolume(VolumeChannel::MusicVolume, -5.f);
  VolumeSliderView* stored = MakeView(VolumeChannel::MusicVolume);
  EXPECT_TRUE(stored->hasSavedSettings());
  EXPECT_NEAR(stored->slider->value(), VolumeMath::DecibelToLinear(-30.f), 1e-6);
  EXPECT_FLOAT_EQ(mixer->GetVolume(VolumeChannel::MusicVolume), -5.f);  // opening changes nothing
  // Neither opening reached the mute call, since showing a level is not a change by the player.
  EXPECT_TRUE(g_music.calls.empty());
}

TEST_F(VolumeSliderTest, OpeningIsNoChangeAndReopeningDoesNotDoubleTheListener) {
  SaveLevels(-20.f, 0.f, 0.f);
  VolumeSliderView* view = MakeView(VolumeChannel::EffectsVolume, 0.f, true);
  world.Frames(1);
  // Opening moves the slider to -20 dB, which is 0.1; treated as a change, that would have played
  // the preview.
  EXPECT_EQ(engine::SoundLog::Count(engine::SoundEvent::Play, {}, "Preview"), 0);
  EXPECT_EQ(view->slider->onValueChanged().runtimeListenerCount(), 1);
  view->gameObject()->SetActive(false);
  EXPECT_EQ(view->slider->onValueChanged().runtimeListenerCount(), 0);
  view->gameObject()->SetActive(true);
  // The view is already enabled and listening here, so set-up must replace its listener or keep
  // it, not add one.
  view->Initialize();  // called again by hand: still one listener
  EXPECT_EQ(view->slider->onValueChanged().runtimeListenerCount(), 1);
  view->slider->set_value(0.5f);
  view->slider->set_value(0.6f);
  // The second change comes while the preview still plays and does not start it again.
  EXPECT_EQ(engine::SoundLog::Count(engine::SoundEvent::Play, {}, "Preview"), 1);  // plays on
  EXPECT_TRUE(view->preview->source()->isPlaying());
}

TEST_F(VolumeSliderTest, ReleasingTheSliderKeepsOtherBindingsToIt) {
  SaveLevels(0.f, 0.f, 0.f);
  mixer->SetVolume(VolumeChannel::MusicVolume, 0.f);
  VolumeSliderView* view = MakeView(VolumeChannel::MusicVolume);
  std::vector<float> seen;
  // Stands for another part of the screen bound to the same slider.
  const int other = view->slider->onValueChanged().AddListener([&](float v) { seen.push_back(v); });
  // 0 would mean that no listener was added.
  ASSERT_NE(other, 0);
  for (float value : {0.25f, 0.5f}) {  // each close and reopen of the screen
    SCOPED_TRACE(value);
    view->gameObject()->SetActive(false);
    // The one left is the foreign listener: the view takes off its own and does not clear the
    // whole list.
    EXPECT_EQ(view->slider->onValueChanged().runtimeListenerCount(), 1);
    seen.clear();
    view->slider->set_value(value);
    EXPECT_EQ(seen, std::vector<float>{value});
    EXPECT_FLOAT_EQ(mixer->GetVolume(VolumeChannel::MusicVolume), 0.f);  // the closed view no longer listens
    view->gameObject()->SetActive(true);
    EXPECT_EQ(view->slider->onValueChanged().runtimeListenerCount(), 2);
  }
  // Forgets what arrived while the view reopened, so that only the next change is compared.
  seen.clear();
  view->slider->set_value(0.5f);
  EXPECT_EQ(seen, std::vector<float>{0.5f});
  EXPECT_NEAR(mixer->GetVolume(VolumeChannel::MusicVolume), -6.0206f, 1e-3);
  // Succeeds only if the view left this listener in place. It also has to go before the test ends,
  // because it writes to the local vector and the slider lives longer.
  EXPECT_TRUE(view->slider->onValueChanged().RemoveListener(other));
}

TEST_F(VolumeSliderTest, AChannelWithoutHandlerIsReportedAndStillSetsNothingElse) {
  SaveLevels(0.f, 0.f, 0.f);
  VolumeSliderView* view = MakeView(VolumeChannel{3});
  // The missing handler is logged as an error when the view opens, and the slider can still be
  // moved afterwards.
  EXPECT_TRUE(world.log().Contains(LogType::Error, "has no volume handler"));
  view->slider->set_value(0.1f);
  // A fallback to another channel would have left -20 dB here, the level of 0.1.
  EXPECT_FLOAT_EQ(settings->GetChannelVolume0(), 0.f);
  EXPECT_FLOAT_EQ(settings->GetChannelVolume1(), 0.f);
  EXPECT_TRUE(soundSetting.empty());
}

TEST_F(VolumeSliderTest, TheSaverStoresTheSettings) {
  auto* saver = world.Add<SettingsSaver>("Saver");
  settings->SetChannelVolume5(-9.f);
  // Setting a level does not yet count as stored; that takes a save.
  EXPECT_FALSE(settings->HasSavedSettings());
  saver->Save();
  EXPECT_TRUE(settings->HasSavedSettings());
  // The same question asked through VolumeMath must agree with the store.
  EXPECT_TRUE(VolumeMath::HasSavedSettings());
}

TEST_F(VolumeSliderTest, TheMusicHandlerReachesTheRealMusicPlayer) {
  // Replaces the fake before the handler is used, so its mute call goes to the player.
  ServiceLocator<BackgroundMusicService>::SetSource(&MusicPlayer::Instance);
  // Fetched through the same function as the locator's source, so this is the object the handler
  // reaches.
  auto* player = dynamic_cast<MusicPlayer*>(MusicPlayer::Instance());
  ASSERT_NE(player, nullptr);
  // -80 lies under the -77 edge and mutes; -10 below lies over it and unmutes.
  VolumeMath::Handler(VolumeChannel::MusicVolume)->UpdateState(-80.f);
  EXPECT_TRUE(player->muted());
  VolumeMath::Handler(VolumeChannel::MusicVolume)->UpdateState(-10.f);
  EXPECT_FALSE(player->muted());
}

}  // namespace
