// The user settings: first start, mute thresholds, the on/off event, saving to disk, the stored text,
// applying to the mixer and the waits for loading.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "audio_fx/AudioMixerService.h"
#include "core/CoreTypes.h"
#include "core/GameEvents.h"
#include "engine/core/JsonUtility.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/PrefsStore.h"
#include "persistence/UserSettingsStore.h"

using namespace game;
using engine::LogType;
using engine::PlayerPrefs;

namespace {

// Records what the store pushes to the mixer service, in order.
class RecordingMixer : public AudioMixerService {
 public:
  std::vector<std::pair<VolumeChannel, float>> writes;
  void Initialize(const ServiceArgs&) override {}
  float GetVolume(VolumeChannel) override { return 0.f; }
  void SetVolume(VolumeChannel channel, float db) override { writes.emplace_back(channel, db); }
  // Goes through SetVolume so that one settings push shows up in `writes` as three entries in a
  // fixed order: music from ChannelVolume1, effects from ChannelVolume0, voice from
  // ChannelVolume5.
  void ApplySettings(const UserSettingsData& s) override {
    SetVolume(VolumeChannel::MusicVolume, s.ChannelVolume1);
    SetVolume(VolumeChannel::EffectsVolume, s.ChannelVolume0);
    SetVolume(VolumeChannel::VoiceVolume, s.ChannelVolume5);
  }
};

class Settings : public ::testing::Test {
 protected:
  // The types are registered before Instance() is asked for the store. The fatal assertion keeps a
  // test body from running with a null `store`.
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    engine::RuntimeInitialize::RunBeforeFirstScene();  // the dispatcher the store's writes go through
    store = dynamic_cast<UserSettingsStore*>(UserSettingsStore::Instance());
    ASSERT_NE(store, nullptr);
  }

  // The fallback text tells an absent key apart from a stored empty string.
  static std::string Stored() { return PlayerPrefs::GetString(SaveKeyName(SaveKey::UserSettings), "<none>"); }
  // A new run: the preferences hold only what reached the file, and the settings service is new.
  UserSettingsStore* NextRun() {
    // Reload comes first, so that values which were set but not written to the file are gone
    // before the new service loads. Copy what you need from `store` before calling this;
    // afterwards work with the returned pointer.
    PlayerPrefs::Reload();
    engine::World::Reset();
    engine::RuntimeInitialize::RunBeforeFirstScene();
    auto* next = dynamic_cast<UserSettingsStore*>(UserSettingsStore::Instance());
    next->Load();
    return next;
  }

  engine::test::TestWorld world;
  UserSettingsStore* store = nullptr;
};

TEST_F(Settings, FirstStartGivesTheDefaults) {
  store->Initialize();
  EXPECT_TRUE(store->loaded());
  EXPECT_EQ(store->GetLanguage(), 10);  // English while none was chosen
  EXPECT_FALSE(store->IsChannel0Muted());
  EXPECT_FALSE(store->IsChannel5Muted());
  EXPECT_FALSE(store->HasSavedSettings());
  // The raw record still holds Language -1 here. The 10 above is put in by the getter and not
  // written back into the record.
  EXPECT_EQ(store->Settings(), UserSettingsData{});
  engine::Task<bool> toggle = store->GetToggleSettingAsync();
  ASSERT_TRUE(toggle.IsCompleted());
  EXPECT_TRUE(toggle.Result());
}

TEST_F(Settings, TheRecordTextIsTheSaveFormat) {
  // The whole text is compared, so renaming or reordering a field, or changing how floats are
  // printed, fails here. Such a change would also affect records that players already have.
  EXPECT_EQ(engine::JsonUtility::ToJson(UserSettingsData{}),
            R"({"ChannelVolume0":0.0,"ChannelVolume1":0.0,"ChannelVolume5":0.0,"Language":-1,"ToggleSetting":true})");
  // These fractions are exact in binary, so the comparison after the round trip can use plain
  // equality.
  const UserSettingsData changed{-12.5f, -80.f, 3.25f, 4, false};
  const std::string text = engine::JsonUtility::ToJson(changed);
  EXPECT_EQ(text,
            R"({"ChannelVolume0":-12.5,"ChannelVolume1":-80.0,"ChannelVolume5":3.25,"Language":4,"ToggleSetting":false})");
  EXPECT_EQ(engine::JsonUtility::FromJson<UserSettingsData>(text), changed);
}

TEST_F(Settings, MutedMeansAtOrBelowMinus77Decibels) {
  store->Load();
  // -77 itself counts as muted and -76.9 does not, which pins the comparison as inclusive. Values
  // far below the limit and above 0 are accepted as they are.
  const std::pair<float, bool> cases[] = {{-77.f, true}, {-76.9f, false}, {-80.f, true}, {-120.f, true},
                                          {0.f, false},  {6.f, false}};
  for (auto [db, muted] : cases) {
    SCOPED_TRACE(db);
    store->SetChannelVolume0(db);
    store->SetChannelVolume5(db);
    store->SetChannelVolume1(db);
    EXPECT_EQ(store->IsChannel0Muted(), muted);
    EXPECT_EQ(store->IsChannel5Muted(), muted);
    // Once the store is loaded the task is complete on return, so no frame has to pass before
    // reading the result.
    engine::Task<bool> music = store->IsChannel1MutedAsync();
    ASSERT_TRUE(music.IsCompleted());
    EXPECT_EQ(music.Result(), muted);
  }
}

TEST_F(Settings, SettersChangeOnlyTheirOwnValueAndRefuseNonNumbers) {
  store->Load();
  store->SetChannelVolume0(-10.f);
  store->SetChannelVolume1(-20.f);
  store->SetChannelVolume5(-30.f);
  EXPECT_FLOAT_EQ(store->GetChannelVolume0(), -10.f);
  EXPECT_FLOAT_EQ(store->GetChannelVolume1(), -20.f);
  EXPECT_FLOAT_EQ(store->GetChannelVolume5(), -30.f);

  // NaN and infinity are both refused: the previous levels stay and each attempt logs one error,
  // hence the count of 2.
  store->SetChannelVolume0(std::numeric_limits<float>::quiet_NaN());
  store->SetChannelVolume1(std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(store->GetChannelVolume0(), -10.f);
  EXPECT_FLOAT_EQ(store->GetChannelVolume1(), -20.f);
  EXPECT_EQ(world.log().Count(LogType::Error), 2);

  store->SetLanguage(3);
  EXPECT_EQ(store->GetLanguage(), 3);
  // -1 is the "none chosen" value of the default record, so setting it brings back the fallback 10
  // rather than reporting -1.
  store->SetLanguage(-1);
  EXPECT_EQ(store->GetLanguage(), 10);
}

TEST_F(Settings, TheToggleRaisesItsEventEvenWhenUnchanged) {
  store->Load();
  std::vector<bool> heard;
  HubSubscription sub = GameEvents::ToggleSettingChanged.Subscribe([&](bool v) { heard.push_back(v); });
  store->SetToggleSetting(true);  // already true
  store->SetToggleSetting(false);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  engine::Task<bool> toggle = store->GetToggleSettingAsync();
  EXPECT_FALSE(toggle.Result());
}

TEST_F(Settings, ChangesStayInMemoryUntilSave) {
  store->Load();
  store->SetChannelVolume1(-40.f);
  // The frames give a queued write the chance to run, so the checks below would notice a setter
  // that saved in the background.
  world.Frames(2);
  EXPECT_FALSE(store->HasSavedSettings());
  UserSettingsStore* next = NextRun();
  EXPECT_FLOAT_EQ(next->GetChannelVolume1(), 0.f);
}

TEST_F(Settings, SavedSettingsAreOnDiskWhenSaveReturns) {
  store->Load();
  store->SetChannelVolume0(-77.f);
  store->SetChannelVolume1(-6.5f);
  store->SetChannelVolume5(-80.f);
  store->SetLanguage(4);
  store->SetToggleSetting(false);
  store->Save();
  EXPECT_TRUE(store->HasSavedSettings());  // no frame needed
  EXPECT_EQ(Stored(), engine::JsonUtility::ToJson(store->Settings()));

  // Taken as a copy, because NextRun replaces the service this record comes from.
  const UserSettingsData saved = store->Settings();
  UserSettingsStore* next = NextRun();  // only the file is left
  EXPECT_TRUE(next->HasSavedSettings());
  EXPECT_EQ(next->Settings(), saved);
  // The level was saved as exactly -77, the limit itself, so a slight upward drift in the stored
  // number would turn this false.
  EXPECT_TRUE(next->IsChannel0Muted());
  EXPECT_EQ(next->GetLanguage(), 4);
}

TEST_F(Settings, AStoredRecordThatCannotBeReadGivesTheDefaultsAndStaysOnDisk) {
  // The text is well-formed JSON with a string where a number belongs, so the failure comes from
  // the value's type, not from the syntax.
  PlayerPrefs::SetString(SaveKeyName(SaveKey::UserSettings), R"({"ChannelVolume0": "loud"})");
  store->Load();
  EXPECT_TRUE(store->loaded());
  EXPECT_EQ(store->Settings(), UserSettingsData{});
  // The key does exist in the preferences at this point. A record that could not be read does not
  // count as saved settings.
  EXPECT_FALSE(store->HasSavedSettings());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "UserSettings"));
  EXPECT_EQ(Stored(), R"({"ChannelVolume0": "loud"})");  // nothing is overwritten until Save
}

TEST_F(Settings, ApplyPushesTheInMemorySettingsOnlyOnceARecordIsStored) {
  RecordingMixer mixer;
  store->Load();
  store->SetChannelVolume0(-3.f);
  EXPECT_FALSE(store->Apply(&mixer));  // never saved: the mixer keeps its own levels
  EXPECT_TRUE(mixer.writes.empty());

  store->Save();
  store->SetChannelVolume1(-9.f);  // changed after the save: the in-memory value is pushed
  EXPECT_TRUE(store->Apply(&mixer));
  // Traced: ChannelVolume1 was set to -9 after the save, ChannelVolume0 was set to -3 before it,
  // and ChannelVolume5 kept its default 0. Comparing the full list also shows that the refused
  // Apply above added nothing.
  const std::vector<std::pair<VolumeChannel, float>> expected = {
      {VolumeChannel::MusicVolume, -9.f}, {VolumeChannel::EffectsVolume, -3.f}, {VolumeChannel::VoiceVolume, 0.f}};
  EXPECT_EQ(mixer.writes, expected);

  // A record is stored by now, so this refusal comes from the missing mixer alone.
  EXPECT_FALSE(store->Apply(nullptr));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "audio mixer service is missing"));
}

TEST_F(Settings, AsynchronousGettersWaitForLoadInStepsAndFailAfterMarkLoadFailed) {
  // Both getters are called before any load, so their tasks stay pending instead of answering from
  // the defaults.
  engine::Task<bool> music = store->IsChannel1MutedAsync();
  engine::Task<bool> toggle = store->GetToggleSettingAsync();
  world.Seconds(0.5f);
  EXPECT_FALSE(music.IsCompleted());
  // -78 would count as muted, but the Load that follows resets the level to 0. The result false
  // below therefore shows that the waiting getter reads the value after loading, not the one
  // present when it was called.
  store->SetChannelVolume1(-78.f);
  store->Load();  // nothing stored: the defaults again
  // The waiters look again at intervals, so they finish some time after Load and not inside it.
  world.Seconds(0.12f);
  ASSERT_TRUE(music.IsCompleted());
  EXPECT_FALSE(music.Result());
  EXPECT_TRUE(toggle.Result());

  engine::World::Reset();  // a new run whose service never loads
  auto* unloaded = dynamic_cast<UserSettingsStore*>(UserSettingsStore::Instance());
  engine::Task<> wait = unloaded->WaitUntilLoaded();
  // The failure is marked while the task is already waiting. The waiter notices it at a later step
  // and ends faulted, and Result() then rethrows SettingsLoadFailed.
  unloaded->MarkLoadFailed();
  world.Seconds(0.2f);
  ASSERT_TRUE(wait.IsFaulted());
  EXPECT_THROW(wait.Result(), SettingsLoadFailed);
}

}  // namespace
