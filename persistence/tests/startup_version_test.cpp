// The menu side's start-up: the stored-version rule, the menu services' order and the load hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "core/GameServices.h"
#include "core/tests/level_service_fakes.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/testing/TestWorld.h"
#include "persistence/AppRuntimeSettings.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/PrefsStore.h"

namespace game {
namespace {

class StartupTest : public ::testing::Test {
 protected:
  // The version belongs to the whole engine, not to the test world, so the destructor puts back
  // 1.0.0 for tests that run later in the same process.
  StartupTest() {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    engine::Application::set_version("2.0.0");
  }
  ~StartupTest() override { engine::Application::set_version("1.0.0"); }
  ISaveStore& store() { return *PrefsStore::Instance(); }

  engine::test::TestWorld world_;
};

TEST_F(StartupTest, VersionRuleKeepsProgressClearsOnceOnlyFlagsAndStoresTheVersion) {
  struct Case {
    const char* name;
    const char* stored;  // null: absent
    bool clearOnChange;
    bool cleared;
  };
  // An absent or empty version counts as a first run and clears even with the switch off. A
  // differing version such as 1.9.0 against 2.0.0 clears only with the switch on, and an equal one
  // does not clear.
  const Case cases[] = {
      {"first run", nullptr, true, true},
      {"empty version, switch off", "", false, true},
      {"same version", "2.0.0", true, false},
      {"other version, switch off", "1.9.0", false, false},
      {"other version, switch on", "1.9.0", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the 2.0.0 written by the row before would still be there, and "first run"
    // would no longer mean an absent version.
    store().DeleteAll();
    if (c.stored) store().SetString(SaveKey::AppVersion, c.stored);
    store().SetString(SaveKey::SaveGame, "{\"level\":7}");
    store().SetString(SaveKey::AnalyticsConsent, "1");
    store().SetString(SaveKey::TutorialHint3, "1");
    store().Flush();
    // The check below searches the whole log, so a message left by an earlier row would make a row
    // that clears nothing look as if it had.
    world_.log().Clear();
    // The rule runs when the component wakes, after its fields are set.
    engine::GameObject* go = world_.Spawn("Settings");
    go->SetActive(false);
    auto* settings = go->AddComponent<AppRuntimeSettings>();
    settings->set_clearSavesOnVersionChange(c.clearOnChange);
    // Activation wakes the component at once, so the effects can be checked without running a
    // frame.
    go->SetActive(true);
    EXPECT_EQ(world_.log().Contains(engine::LogType::Log, "cleared the once-only flags"), c.cleared);
    EXPECT_EQ(store().GetString(SaveKey::AppVersion).value_or(""), "2.0.0");
    // Progress and the player's choices survive every case; once-only flags go when the rule clears.
    EXPECT_EQ(store().GetString(SaveKey::SaveGame).value_or(""), "{\"level\":7}");
    EXPECT_EQ(store().GetString(SaveKey::AnalyticsConsent).value_or(""), "1");
    EXPECT_EQ(store().GetString(SaveKey::TutorialHint3).has_value(), !c.cleared);
    // Removed immediately, so that the next row's component is not joined by this one.
    engine::Object::DestroyImmediate(go);
  }
}

TEST_F(StartupTest, MenuServicesComeUpInOrderThenTheCoverHides) {
  LevelServiceFakes fakes;
  fakes.Install();
  engine::GameObject* cover = world_.Spawn("Cover");
  auto* settings = world_.Add<AppRuntimeSettings>("Settings");
  settings->set_loadingCover(cover);
  settings->InitializeMenuServices();
  EXPECT_EQ(LevelServiceFakes::calls(),
            (std::vector<std::string>{"LocalizationService", "UiSoundCues", "LeaderboardService", "CursorAutoHide"}));
  EXPECT_FALSE(cover->activeSelf());

  // Installs the fakes again with the leaderboard left out. The sequence stops at the gap:
  // CursorAutoHide, which would come next, is not called, and the cover stays visible.
  fakes.Install({GameServiceId::Leaderboard});
  cover->SetActive(true);
  settings->InitializeMenuServices();
  EXPECT_EQ(LevelServiceFakes::calls(), (std::vector<std::string>{"LocalizationService", "UiSoundCues"}));
  EXPECT_TRUE(cover->activeSelf());
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Error, "no LeaderboardService service"));
}

TEST_F(StartupTest, TheLoadHookConfiguresTheEngineAndBringsUpMixerThenSettings) {
  LevelServiceFakes fakes;
  fakes.Install();
  // Starts from a different rate, so the 60 checked below must come from the hook.
  engine::Application::set_targetFrameRate(30);
  AppRuntimeSettings::OnApplicationLoad();
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
  EXPECT_EQ(LevelServiceFakes::calls(), (std::vector<std::string>{"AudioMixerService", "SettingsService"}));

  // The recorded calls are shared by all the fakes, so they are emptied to let the next list show
  // the audio step alone.
  LevelServiceFakes::calls().clear();
  ServiceCallbackBinder::InitializeAudioServices();
  EXPECT_EQ(LevelServiceFakes::calls(), (std::vector<std::string>{"UiSoundCues", "BackgroundMusicService"}));
}

// A level booted without the menu has the menu's services all the same: the load hooks bring them up.
TEST_F(StartupTest, TheLoadHooksBringUpTheMenuServicesOnARoadWithoutTheMenu) {
  LevelServiceFakes fakes;
  fakes.Install();
  RegisterStartupHooks();
  // Hooks stay registered in the engine until they are removed by name. A destructor does it on
  // every way out of the test, so later tests don't run these hooks.
  struct Unregister {
    ~Unregister() {
      for (const char* name : {"AppRuntimeSettings.OnApplicationLoad", "ServiceCallbackBinder.InitializeAudioServices",
                               "AppRuntimeSettings.InitializeAppServices"})
        engine::RuntimeInitialize::Unregister(name);
    }
  } unregister;
  engine::RuntimeInitialize::RunBeforeFirstScene();
  world_.LoadScene(R"({"objects": [{"id": 1, "name": "Level"}]})", "Level_1", 4);
  // Drops what the earlier stages recorded, leaving only the calls made after the first scene.
  LevelServiceFakes::calls().clear();
  engine::RuntimeInitialize::RunAfterFirstScene();
  // UiSoundCues stands here twice because both the audio hook and the menu sequence initialize it.
  // The audio pair comes first, then the four menu services in their usual order.
  EXPECT_EQ(LevelServiceFakes::calls(),
            (std::vector<std::string>{"UiSoundCues", "BackgroundMusicService", "LocalizationService", "UiSoundCues",
                                      "LeaderboardService", "CursorAutoHide"}));
}

}  // namespace
}  // namespace game
