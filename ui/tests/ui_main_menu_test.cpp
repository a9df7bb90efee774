// The main menu: continue by saved level and score, new game with and without a save, the keys a
// new game keeps.
#include <gtest/gtest.h>

#include <string>

#include "core/ServiceLocator.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Controls.h"
#include "persistence/ISaveStore.h"
#include "ui/ConfirmRequest.h"
#include "ui/MainMenuScreen.h"
#include "ui/UiPanelIds.h"
#include "ui/tests/ui_screen_fixture.h"

namespace game {
namespace {

using ui_test::ScreenFixture;

// Builds a main menu in a test scene and checks which buttons it offers, which scene a press leads
// to and what a reset erases. Each test calls Menu first: it writes the level and score into the
// progress records before it activates the screen, because the screen decides what to show when it
// starts. Button then finds controls by object name in the active scene, so it serves while the
// menu scene is still the active one. Panels opened by a press are recorded, so a test reads the
// request and runs its callbacks itself.
class MainMenuTest : public ScreenFixture {
 protected:
  MainMenuTest() {
    loc_.table = {{"menu_new_game_message", "Start over?"}, {"menu_confirm_yes", "Yes"}, {"menu_confirm_no", "No"}};
    RecordPanels();
  }
  // The player's progress: its level and score, then the menu scene with its screen.
  MainMenuScreen* Menu(int level, int score) {
    Scene("MainMenu", 1);
    Progress(0, score);
    if (IProgressService* r = Records()) r->CurrentRecord().Level = level;
    engine::GameObject* go = world_.Spawn("MainMenuScreen");
    // The object stays inactive while it is put together, so the screen does not start before its
    // buttons are parented and handed over by set_buttons.
    go->SetActive(false);
    auto* screen = go->AddComponent<MainMenuScreen>();
    const char* names[] = {"Continue", "NewGame", "Leaderboard", "Hidden", "SubMenuA", "SubMenuC", "Quit"};
    for (const char* n : names) {
      engine::GameObject* b = world_.Spawn(n);
      b->AddComponent<engine::Button>();
      b->transform()->SetParent(go->transform());
    }
    screen->set_buttons(Button("Continue"), Button("NewGame"), Button("Leaderboard"), Button("Hidden"),
                        Button("SubMenuA"), Button("SubMenuC"), Button("Quit"));
    go->SetActive(true);
    world_.Frames(3);  // Start shows it
    return screen;
  }
  engine::Button* Button(const std::string& name) {
    // The buttons hang under the screen's object, so each root is asked for a child of that name.
    // The first match wins, and the result is null when no root has one.
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
      if (engine::Transform* t = root->transform()->Find(name)) return t->gameObject()->GetComponent<engine::Button>();
    return nullptr;
  }
  std::string Active() { return engine::SceneManager::GetActiveScene().name(); }
};

TEST_F(MainMenuTest, ContinueNeedsAScoreAndALevelUpToThirtyEight) {
  struct Case {
    int level;
    int score;
    bool continueShown;
    const char* selected;
  };
  // 38 and 39 stand on the two sides of the level limit with the same score. Level 5 with score 0
  // shows that a level alone is not enough, and level 1 with 250 that a score is. Without Continue
  // the selection falls to NewGame.
  const Case cases[] = {{38, 10, true, "Continue"}, {39, 10, false, "NewGame"}, {5, 0, false, "NewGame"},
                        {1, 250, true, "Continue"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.score));
    MainMenuScreen* menu = Menu(c.level, c.score);
    EXPECT_EQ(MainMenuScreen::HasContinuableSave(), c.continueShown);
    EXPECT_EQ(menu->continueButton()->gameObject()->activeSelf(), c.continueShown);
    ASSERT_NE(Selected(), nullptr);
    EXPECT_EQ(Selected()->name(), c.selected);
    EXPECT_FALSE(Button("Hidden")->gameObject()->activeSelf());
  }
}

TEST_F(MainMenuTest, ANewGameWithoutASaveStartsAtOnce) {
  // Level 1 with score 0 is not a continuable save, so the press goes straight to level selection
  // and leaves the play mode at 0.
  MainMenuScreen* menu = Menu(1, 0);
  menu->newGameButton()->Press();
  world_.Frames(2);
  EXPECT_TRUE(panels_.opened.empty()) << "no question";
  EXPECT_EQ(Active(), "LevelSelect");
  EXPECT_EQ((Singleton<AppBootstrap, PlayerProgressService>::Instance()->PlayMode()), 0);
}

TEST_F(MainMenuTest, ANewGameOverASaveAsksAndTheConfirmStartsInPlayModeOne) {
  // Level 6 with 300 points counts as a save, so the press only asks. The menu scene must stay
  // active until the confirm callback runs.
  MainMenuScreen* menu = Menu(6, 300);
  menu->newGameButton()->Press();
  world_.Frames(1);
  ASSERT_EQ(panels_.opened.size(), 1u);
  EXPECT_EQ(panels_.opened[0].id, UiPanelIds::ConfirmPopup);
  // The pointer form of any_cast gives null for another payload type instead of throwing, so the
  // next assertion can report it.
  const auto* request = std::any_cast<ConfirmRequest>(&panels_.opened[0].payload);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->message, "Start over?");
  EXPECT_EQ(request->confirm.first, "Yes");
  EXPECT_FALSE(request->cancel.second) << "cancel does nothing";
  EXPECT_EQ(Active(), "MainMenu");
  request->confirm.second();
  world_.Frames(2);
  EXPECT_EQ(Active(), "LevelSelect");
  EXPECT_EQ((Singleton<AppBootstrap, PlayerProgressService>::Instance()->PlayMode()), 1);
  EXPECT_EQ(Records()->Level(), 1);
}

TEST_F(MainMenuTest, ANewGameKeepsTheSettingsTheConsentAndTheVersion) {
  Menu(3, 20);
  ISaveStore* store = ServiceLocator<ISaveStore>::Get();
  ASSERT_NE(store, nullptr);
  // SaveGame and UpgradeRecords are not written here, yet the loop below expects them to be absent
  // after the reset like the other erased keys.
  for (const auto& [key, name] : kSaveKeys)
    if (key != SaveKey::SaveGame && key != SaveKey::UpgradeRecords) store->SetString(key, "1");
  world_.Frames(1);  // the writes land
  MainMenuScreen::ResetProgress();
  for (const auto& [key, name] : kSaveKeys) {
    SCOPED_TRACE(std::string(name));
    // The kept keys are named one by one, so a key added to kSaveKeys is expected to be erased
    // unless it is also listed here.
    const bool kept = key == SaveKey::UserSettings || key == SaveKey::AnalyticsConsent || key == SaveKey::AppVersion;
    EXPECT_EQ(store->GetString(key).has_value(), kept);
  }
  EXPECT_EQ(Active(), "MainMenu") << "the reset loads nothing";
}

TEST_F(MainMenuTest, ANewGameForgetsTheBoughtUpgradesInMemoryToo) {
  Menu(3, 20);
  IUpgradeRecords* upgrades = Progress()->Upgrades();
  ASSERT_NE(upgrades, nullptr);
  UpgradeDefinition doors;
  doors.kind = UpgradeKind::DoorBreaking;
  // The entry goes into the live records object, and the same pointer is asked again after the
  // reset. A reset that cleared only the save store would fail here.
  ASSERT_TRUE(upgrades->AddIfAbsent("doors", doors));
  MainMenuScreen::ResetProgress();
  EXPECT_TRUE(upgrades->Entries().empty());
  EXPECT_FALSE(upgrades->Exists("doors"));
}

}  // namespace
}  // namespace game
