// The loading screen: level texts from the scene being loaded, the ready prompt and continue, the
// options panel's return.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/LevelUtility.h"
#include "core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextMeshPro.h"
#include "ui/LoadingScreen.h"
#include "ui/UiPanelIds.h"
#include "ui/tests/ui_screen_fixture.h"

namespace game {
namespace {

using ui_test::ScreenFixture;

// Checks the loading screen in its own scene, entered in one of two ways.
// LoadSceneWithLoadingScreen gives the loader a level to load, so the screen fills its texts,
// becomes ready and can continue into the level. LoadSceneImmediate(3) opens the screen's scene by
// itself, for tests that call SetLevel, FillLevelTexts or OpenOptions directly. Screen searches
// the active scene, so frames must run after a load before it is called.
class LoadingScreenTest : public ScreenFixture {
 protected:
  LoadingScreenTest() {
    // The keys end in the level number. Levels 1 and 12 are the two that the tests show.
    loc_.table = {{"level_title_1", "Level 1"}, {"level_description_1", "The east wing"},
                  {"level_title_12", "Level 12"}, {"level_description_12", "The roof"}, {"loading_ready", "Ready"}};
    RecordPanels();
    engine::SceneManager::LoadBuildList();
  }
  LoadingScreen* Screen() {
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
      if (auto* s = root->GetComponentInChildren<LoadingScreen>(true)) return s;
    return nullptr;
  }
  // The singleton is typed as the navigation service, and the cast reaches the loader's own
  // methods.
  SceneLoader* Loader() { return dynamic_cast<SceneLoader*>(Singleton<SceneLoader, SceneNavigationService>::Instance()); }
};

TEST_F(LoadingScreenTest, ALevelShowsItsTextsThenTheReadyPromptAndContinueEntersIt) {
  Progress();
  // Scene 4 is level 1, three less than its index, just as scene 15 is level 12.
  Loader()->LoadSceneWithLoadingScreen(4);
  world_.Frames(2);
  LoadingScreen* screen = Screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->levelTitleText()->text(), "Level 1");
  EXPECT_EQ(screen->levelDescriptionText()->text(), "The east wing");
  EXPECT_FALSE(screen->readyPrompt()->activeSelf());
  // The level loads over several frames. The wait is capped, and the ASSERT after it reports a
  // load that never became ready.
  for (int i = 0; i < 600 && !screen->ready(); ++i) world_.Frames(1);
  ASSERT_TRUE(screen->ready());
  EXPECT_TRUE(screen->readyPrompt()->activeSelf());
  EXPECT_EQ(screen->statusText()->text(), "Ready");
  EXPECT_EQ(Selected(), screen->continueButton()->gameObject());
  screen->continueButton()->Press();
  world_.Frames(3);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Level_1");
  world_.log().Clear();
}

TEST_F(LoadingScreenTest, ThePanelSwitchButtonContinuesAsTheScreensOwnButtonDoes) {
  Progress();
  Loader()->LoadSceneWithLoadingScreen(4);
  world_.Frames(2);
  LoadingScreen* screen = Screen();
  ASSERT_NE(screen, nullptr);
  auto* other = world_.Add<PanelSwitchButton>("OtherContinue");
  other->set_loadingScreen(screen);
  for (int i = 0; i < 600 && !screen->ready(); ++i) world_.Frames(1);
  ASSERT_TRUE(screen->ready());
  // Hidden first, so finding it active after the click proves that the click brought it back.
  screen->statusText()->gameObject()->SetActive(false);
  other->OnClick();
  EXPECT_FALSE(screen->readyPrompt()->activeSelf());
  EXPECT_TRUE(screen->statusText()->gameObject()->activeSelf());
  world_.Frames(3);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Level_1");
  world_.log().Clear();
}

TEST_F(LoadingScreenTest, LevelTwelveBuildsItsKeysFromTwelveAndSceneTwoLeavesTheTexts) {
  int level = 0;
  ASSERT_TRUE(LevelUtility::TryGetLevelNumber(15, level));
  Loader()->LoadSceneImmediate(3);
  world_.Frames(1);
  LoadingScreen* screen = Screen();
  ASSERT_NE(screen, nullptr);
  // The level is passed in directly, so the texts do not depend on the loader's target here.
  screen->SetLevel(level);
  EXPECT_EQ(screen->levelTitleText()->text(), "Level 12");
  EXPECT_EQ(screen->levelDescriptionText()->text(), "The roof");
  // Entering scene 2 through the loading scene: not a level, the texts stay.
  screen->levelTitleText()->set_text("prefab title");
  // No frame runs between this call and FillLevelTexts, so the loading screen is still there while
  // the loader already names scene 2 as its target.
  Loader()->LoadScene(2);  // the target is scene 2 now
  ASSERT_EQ(Loader()->TargetSceneIndex(), 2);
  screen->FillLevelTexts();
  EXPECT_EQ(screen->levelTitleText()->text(), "prefab title");
  world_.Frames(1);
}

TEST_F(LoadingScreenTest, ClosingTheOptionsSelectsTheOptionsButtonAndTakesTheInputBack100msLater) {
  Loader()->LoadSceneImmediate(3);
  world_.Frames(2);
  LoadingScreen* screen = Screen();
  ASSERT_NE(screen, nullptr);
  int shown = 0;
  // Set after the screen's first frames, so the count starts at 0 and takes in just the show that
  // follows the closed options.
  screen->set_Shown([&](IUiPanel*) { ++shown; });
  screen->OpenOptions();
  ASSERT_EQ(panels_.opened.size(), 1u);
  EXPECT_EQ(panels_.opened[0].id, UiPanelIds::Options);
  // The options panel receives its close callback as the payload. The test calls it in place of a
  // player closing the panel.
  const auto* closed = std::any_cast<std::function<void()>>(&panels_.opened[0].payload);
  ASSERT_TRUE(closed && *closed);
  (*closed)();
  EXPECT_EQ(Selected(), screen->optionsButton()->gameObject());
  // 50 ms is before the 100 ms delay is over. The next 200 ms bring the total to 250 ms, well past
  // it.
  world_.Seconds(0.05f);
  EXPECT_EQ(shown, 0);
  world_.Seconds(0.2f);
  EXPECT_EQ(shown, 1) << "the show step ran again";
  EXPECT_TRUE(screen->isOpen());
}

}  // namespace
}  // namespace game
