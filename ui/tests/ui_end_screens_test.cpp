// The level end screens by play mode and level, their texts, progression events, scene changes,
// and panel 3's title card with a failure that arrives during it.
#include <gtest/gtest.h>

#include <string>

#include "core/GameEvents.h"
#include "core/SceneLoader.h"
#include "engine/animation/Animation.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextMeshPro.h"
#include "ui/GameOverScreen.h"
#include "ui/LevelCompleteScreen.h"
#include "ui/UiPanelIds.h"
#include "ui/UiPanelService.h"
#include "ui/tests/ui_screen_fixture.h"

namespace game {
namespace {

using ui_test::ScreenFixture;

// Drives the defeat and completion screens, built from their prefabs, and checks what they show,
// which control is selected, what is logged and which scene ends up active. Each test sets the
// scene and the progress first, because the texts, the controls and the next scene depend on them,
// then shows a screen and reads its children by path from the root. Time moves only when a test
// steps the world by frames or seconds. The log, the released-box count and closed_ run on within
// a test, so the loops reset what they measure.
engine::TMP_Text* TextOf(engine::GameObject* root, const std::string& child) {
  engine::Transform* t = root->transform()->Find(child);
  return t ? t->gameObject()->GetComponent<engine::TMP_Text>() : nullptr;
}
// Takes a path of several levels, such as Defeat/Retry, and returns null when nothing is there. It
// has to find inactive children as well, since many checks ask whether a control is hidden.
engine::GameObject* Child(engine::GameObject* root, const std::string& path) {
  engine::Transform* t = root->transform()->Find(path);
  return t ? t->gameObject() : nullptr;
}

// Supplies the localized strings and a factory for each screen, with a close callback that takes
// the place of the panel owner.
class EndScreensTest : public ScreenFixture {
 protected:
  EndScreensTest() {
    // There is no entry for mode 2 and none for chapter 3. The defeat test relies on the first
    // gap: mode 2 is expected to read as Story.
    loc_.table = {{"game_over_title", "Mission failed"}, {"game_over_mode_1", "Challenge"}, {"game_over_mode_0", "Story"},
                  {"game_over_note", "Lost"}, {"level_complete_title", "Done"}, {"level_complete_subtitle", "Out"},
                  {"level_complete_banner", "Well done"}, {"chapter_title_1", "Chapter One"},
                  {"chapter_title_2", "Chapter Two"}, {"chapter_title_4", "Chapter Four"},
                  {"chapter_title_5", "Chapter Five"}};
  }
  // The callback hides the panel as well as counting, so the same screen can be shown again after
  // its title card has closed.
  GameOverScreen* GameOver() {
    auto* s = Instantiate<GameOverScreen>("prefabs/ui/GameOverScreen.prefab");
    s->set_Closed([this](IUiPanel* p) {
      ++closed_;
      p->Hide();
    });
    return s;
  }
  // This callback only counts. The screen stays visible after it asks to be closed, unlike the one
  // from GameOver().
  LevelCompleteScreen* Complete() {
    auto* s = Instantiate<LevelCompleteScreen>("prefabs/ui/LevelCompleteScreen.prefab");
    s->set_Closed([this](IUiPanel*) { ++closed_; });
    return s;
  }
  // Shared by every screen a test creates, whichever factory made it.
  int closed_ = 0;
};

// Mode 1 is the special case: Retry is hidden, so the selection falls to Menu, and the ModeOne
// panel appears. Modes 0 and 2 behave alike.
TEST_F(EndScreensTest, TheDefeatFollowsThePlayMode) {
  struct Case {
    int mode;
    bool retryShown;
    const char* selected;
    bool modeOnePanel;
    const char* result;
  };
  // The result line joins the mode's name and the progress value, so mode 1 with 120 gives
  // "Challenge - 120".
  const Case cases[] = {{1, false, "Menu", true, "Challenge - 120"},
                        {0, true, "Retry", false, "Story - 120"},
                        {2, true, "Retry", false, "Story - 120"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The second argument is the scene's build index, which in these tests is the level number
    // plus 3.
    Scene("Level_7", 10);
    Progress(c.mode, 120);
    GameOverScreen* screen = GameOver();
    engine::GameObject* root = screen->gameObject();
    screen->Show(std::any(GameEvents::PlayerDiedReason()), {});
    world_.Frames(3);
    EXPECT_EQ(Child(root, "Defeat/Retry")->activeSelf(), c.retryShown);
    ASSERT_NE(Selected(), nullptr);
    EXPECT_EQ(Selected()->name(), c.selected);
    EXPECT_EQ(Child(root, "Defeat/ModeOne")->activeSelf(), c.modeOnePanel);
    EXPECT_EQ(TextOf(root, "Defeat/Title")->text(), "Mission failed");
    EXPECT_EQ(TextOf(root, "Defeat/Result")->text(), c.result);
    EXPECT_EQ(TextOf(root, "Defeat/Note")->text(), "Lost");
    EXPECT_EQ(LogCount("(progression 3 Level_7)"), 1);
    EXPECT_EQ(boxes_.released, 1);
    // All cases use Level_7, so without this reset the second case would find two progression
    // lines and two releases instead of one.
    world_.log().Clear();
    boxes_.released = 0;
  }
}

// The two buttons depend on different things: Next is missing only on level 38, and Menu is
// missing only in mode 1. Level 38 in mode 1 therefore ends with neither.
TEST_F(EndScreensTest, TheCompletionFollowsTheLevelAndThePlayMode) {
  struct Case {
    int level;
    int mode;
    bool next;
    bool menu;
    const char* chapter;
  };
  // Levels 1, 20, 35 and 38 fall into chapters 1, 2, 4 and 5.
  const Case cases[] = {{1, 0, true, true, "Chapter One"},    {20, 0, true, true, "Chapter Two"},
                        {35, 1, true, false, "Chapter Four"}, {38, 0, false, true, "Chapter Five"},
                        {38, 1, false, false, "Chapter Five"}};
  for (const Case& c : cases) {
    // Packs both values into one number for the failure message: level 35 in mode 1 is traced as
    // 351.
    SCOPED_TRACE(c.level * 10 + c.mode);
    Scene("Level_" + std::to_string(c.level), c.level + 3);
    Progress(c.mode);
    LevelCompleteScreen* screen = Complete();
    engine::GameObject* root = screen->gameObject();
    screen->Show();
    world_.Frames(3);
    // While the completion clip plays: the banner, no next controls.
    EXPECT_FALSE(Child(root, "Next")->activeSelf());
    EXPECT_TRUE(Child(root, "Banner")->activeSelf());
    EXPECT_EQ(TextOf(root, "Banner")->text(), "Well done");
    EXPECT_EQ(TextOf(root, "Chapter")->text(), c.chapter);
    EXPECT_EQ(TextOf(root, "Title")->text(), "Done");
    // Long enough for the completion clip to end, which is when the banner gives way to the
    // buttons.
    world_.Seconds(1.6f);
    EXPECT_EQ(Child(root, "Next")->activeSelf(), c.next);
    EXPECT_EQ(Child(root, "Menu")->activeSelf(), c.menu);
    EXPECT_FALSE(Child(root, "Banner")->activeSelf());
    // On level 38 in mode 0 the Menu button is visible, yet the selection is still expected to be
    // empty.
    if (c.next) {
      ASSERT_NE(Selected(), nullptr);
      EXPECT_EQ(Selected()->name(), "Next");
    } else {
      EXPECT_EQ(Selected(), nullptr) << "nothing is selected after the last level";
    }
    EXPECT_EQ(LogCount("(progression 2 Level_" + std::to_string(c.level) + ")"), 1);
    EXPECT_EQ(boxes_.released, 1);
    world_.log().Clear();
    boxes_.released = 0;
  }
}

// With no clip to wait for, Next must be active and selected as soon as Show returns, so no frame
// is run before the checks.
TEST_F(EndScreensTest, WithoutItsClipTheCompletionShowsItsControlsAtOnce) {
  Scene("Level_3", 6);
  Progress();
  LevelCompleteScreen* screen = Complete();
  // The component must be gone before Show looks for it, hence the immediate destroy.
  engine::Object::DestroyImmediate(screen->gameObject()->GetComponent<engine::Animation>());
  screen->Show();
  EXPECT_TRUE(Child(screen->gameObject(), "Next")->activeSelf());
  EXPECT_EQ(Selected()->name(), "Next");
}

// A second Show during the first is not merged with it: each call starts its own fill and logs its
// own progression event. The controls must still appear once the clip is over.
TEST_F(EndScreensTest, TwoShowsInARowStartTwoFillsAndOneEventEach) {
  Scene("Level_2", 5);
  Progress();
  LevelCompleteScreen* screen = Complete();
  screen->Show();
  screen->Show();
  world_.Frames(3);
  EXPECT_EQ(screen->fillsStarted(), 2);
  EXPECT_EQ(LogCount("(progression 2 Level_2)"), 2);
  world_.Seconds(1.6f);
  EXPECT_TRUE(Child(screen->gameObject(), "Next")->activeSelf());
}

// Retry gives the loader the index of the current level, 4, and passes through Loading, while the
// menu button makes MainMenu active without that step.
TEST_F(EndScreensTest, RetryGoesThroughTheLoadingSceneAndTheMenuLoadsDirectly) {
  Scene("Level_1", 4);
  Progress();
  GameOverScreen* screen = GameOver();
  screen->Show(std::any(GameEvents::RequiredQuestFailedReason()), {});
  world_.Frames(2);
  // The cast reaches SceneLoader's own members, such as the target index, which the test reads
  // after the button is pressed.
  auto* loader = dynamic_cast<SceneLoader*>(Singleton<SceneLoader, SceneNavigationService>::Instance());
  ASSERT_NE(loader, nullptr);
  // Tells later whether the scene change destroyed the screen, which the raw pointer cannot show.
  engine::Ref<GameOverScreen> held(screen);
  screen->Retry();
  world_.Frames(2);
  EXPECT_EQ(loader->TargetSceneIndex(), 4);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Loading");
  if (!held) {  // the screen went with its scene: the menu step uses a new one
    screen = GameOver();
    screen->Show(std::any(GameEvents::RequiredQuestFailedReason()), {});
    world_.Frames(2);
  }
  screen->ReturnToMenu();
  world_.Frames(2);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "MainMenu");
  world_.log().Clear();
}

// Level_1 has build index 4, so the loader's target must be 5. The clip is left to finish first,
// as Next is hidden until then.
TEST_F(EndScreensTest, NextGoesThroughTheLoadingSceneToTheNextLevel) {
  Scene("Level_1", 4);
  Progress();
  LevelCompleteScreen* screen = Complete();
  screen->Show();
  world_.Seconds(1.6f);
  auto* loader = dynamic_cast<SceneLoader*>(Singleton<SceneLoader, SceneNavigationService>::Instance());
  ASSERT_NE(loader, nullptr);
  screen->Next();
  world_.Frames(2);
  EXPECT_EQ(loader->TargetSceneIndex(), 5);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Loading");
  EXPECT_EQ(world_.log().Count(engine::LogType::Error), 0);
  world_.log().Clear();
}

// Leaving the defeat by either button closes the screen, as the level-complete screen does.
TEST_F(EndScreensTest, LeavingTheDefeatByRetryOrTheMenuClosesTheScreen) {
  for (const bool retry : {false, true}) {  // the menu loads at once; the loading scene stays busy
    SCOPED_TRACE(retry ? "retry" : "menu");
    Scene("Level_1", 4);
    Progress();
    GameOverScreen* screen = GameOver();
    screen->Show(std::any(GameEvents::PlayerDiedReason()), {});
    world_.Frames(2);
    // Starts the count again so that only the close caused by the button below is measured, not
    // one from the earlier round.
    closed_ = 0;
    if (retry) screen->Retry();
    else screen->ReturnToMenu();
    // Read before any frame runs: the close must happen inside the button's call, not as a result
    // of the later scene change.
    EXPECT_EQ(closed_, 1);
    world_.Frames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), retry ? "Loading" : "MainMenu");
    world_.log().Clear();
  }
}

// Leaving by either button closes the screen (the panel list drops it), so it cannot come back on
// the next level when a panel above it closes.
TEST_F(EndScreensTest, LeavingByNextOrTheMenuClosesTheScreen) {
  for (const bool next : {false, true}) {  // the menu loads at once; the loading scene stays busy
    SCOPED_TRACE(next ? "next" : "menu");
    Scene("Level_1", 4);
    Progress();
    LevelCompleteScreen* screen = Complete();
    screen->Show();
    world_.Seconds(1.6f);
    closed_ = 0;
    if (next) screen->Next();
    else screen->ReturnToMenu();
    // As with the defeat, the screen must ask to be closed within the call, before the new scene
    // becomes active.
    EXPECT_EQ(closed_, 1);
    world_.Frames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), next ? "Loading" : "MainMenu");
    world_.log().Clear();  // the fixture's menu scene is bare
  }
}

// Level_38 has index 41 and no scene follows it, so the loader must stay idle and the level select
// opens, with no error logged.
TEST_F(EndScreensTest, NextOnALevelWithoutItsSceneGoesBackToTheLevelSelect) {
  Scene("Level_38", 41);
  Progress();
  LevelCompleteScreen* screen = Complete();
  screen->Show();
  world_.Seconds(1.6f);
  auto* loader = dynamic_cast<SceneLoader*>(Singleton<SceneLoader, SceneNavigationService>::Instance());
  screen->Next();  // nothing follows the last level in the build
  world_.Frames(2);
  EXPECT_FALSE(loader->loading());
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "LevelSelect");
  EXPECT_EQ(world_.log().Count(engine::LogType::Error), 0);
  world_.log().Clear();
}

// The type of the payload decides what is shown. A string gives a title card, which selects
// nothing, logs no progression and releases no boxes; a failure reason gives the defeat with its
// event.
TEST_F(EndScreensTest, ATitleIsACardForTwoSecondsAndAFailureReplacesIt) {
  Scene("Level_4", 7);
  Progress();
  GameOverScreen* screen = GameOver();
  engine::GameObject* root = screen->gameObject();
  screen->Show(std::any(std::string("Level 4")), {});
  world_.Frames(2);
  EXPECT_TRUE(screen->showingTitle());
  EXPECT_EQ(TextOf(root, "TitleCard")->text(), "Level 4");
  EXPECT_FALSE(Child(root, "Defeat")->activeSelf());
  EXPECT_EQ(Selected(), nullptr);
  EXPECT_EQ(screen->inputHandler(), nullptr) << "a title card takes no menu input";
  EXPECT_EQ(LogCount("progression"), 0);
  EXPECT_EQ(boxes_.released, 0);
  // The card asks to be closed once its time is up. The callback then hides the screen, which
  // leaves it ready for the next Show.
  world_.Seconds(2.1f);
  EXPECT_EQ(closed_, 1);

  // A new title, then a failure one second in: the defeat replaces the card at once and stays.
  screen->Show(std::any(std::string("Level 4")), {});
  world_.Seconds(1.f);
  // Hiding the card must also end its timer. One of its two seconds has passed, so a timer left
  // running would close the defeat about a second later.
  screen->Hide();
  screen->Show(std::any(GameEvents::PlayerDiedReason()), {});
  world_.Frames(3);
  EXPECT_FALSE(screen->showingTitle());
  EXPECT_TRUE(Child(root, "Defeat")->activeSelf());
  EXPECT_FALSE(Child(root, "TitleCard")->activeSelf());
  EXPECT_EQ(LogCount("(progression 3 Level_4)"), 1);
  // Goes well past the moment when the second card would have expired. The count of 1 comes from
  // the first card alone.
  world_.Seconds(3.f);
  EXPECT_EQ(closed_, 1) << "the defeat is not closed by the card's timer";
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Repeats the replacement with the panel service in charge of opening and closing, so the test
// neither calls Hide nor counts closes itself.
TEST_F(EndScreensTest, ThroughThePanelManagerAFailureReplacesTheTitleCardAndStaysOpen) {
  Scene("Level_4", 7);
  Progress();
  world_.LoadScene(R"({"objects": [{"id": 1, "name": "Panels", "components": [
      {"type": "UiPanelBootstrap", "fields": {"config": {"asset": "ui/LevelPanels.asset"}}}]}]})",
                   "Level_4", 7);
  // Gives the bootstrap component frames to run before the service is looked up.
  world_.Frames(2);
  UiPanelService* panels = ServiceLocator<UiPanelService>::Get();
  ASSERT_NE(panels, nullptr);
  panels->Open(UiPanelIds::GameOver, std::any(std::string("Level 4")));
  auto* screen = dynamic_cast<GameOverScreen*>(panels->TryGetPanel(UiPanelIds::GameOver));
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->showingTitle());
  world_.Seconds(1.f);
  // The id is already open with the card. The service must reuse that same screen object, since
  // the pointer taken above is compared with the open panel at the end.
  panels->Open(UiPanelIds::GameOver, std::any(GameEvents::PlayerDiedReason()));
  world_.Frames(2);
  EXPECT_FALSE(screen->showingTitle());
  EXPECT_TRUE(screen->IsVisible());
  world_.Seconds(3.f);
  EXPECT_EQ(panels->GetOpenPanel(UiPanelIds::GameOver), screen) << "the card's timer does not close the defeat";
  EXPECT_EQ(LogCount("(progression 3 Level_4)"), 1);
  world_.log().Clear();
}

}  // namespace
}  // namespace game
