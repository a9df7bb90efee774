// The level select: tile states by progress, the centred selection, steps at both ends, the scroll
// animation's end, the cutscene before level 1, a level without its scene, sprite loads given back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/SceneLoader.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextMeshPro.h"
#include "ui/LevelSelectMenu.h"
#include "ui/LevelSelectTile.h"
#include "ui/ScrollRectFocusHelper.h"
#include "ui/UiPanelIds.h"
#include "ui/VideoCutsceneScreen.h"
#include "ui/tests/ui_screen_fixture.h"

namespace game {
namespace {

using ui_test::ScreenFixture;

// Runs the level select scene from the build list and checks its tiles, its selection and its
// scrolling. Enter is the common way in: it stores the progress level in the current record, loads
// the scene and returns the menu found there. The tests then step the menu, choose tiles or call
// ScrollRectFocusHelper directly, and read back the event system's selection, the opened panels
// and the active scene. The helper's animation state is static, so it is asked without naming a
// view.
class LevelSelectTest : public ScreenFixture {
 protected:
  LevelSelectTest() {
    // The first text is the word put before a level's number, the second replaces the whole
    // caption of level 38.
    loc_.table = {{"level_select_word", "Level"}, {"level_select_last", "The last stand"}};
    RecordPanels();
  }
  // The level select scene of the build, entered with the progress level.
  LevelSelectMenu* Enter(int progress) {
    engine::SceneManager::LoadBuildList();
    Progress();
    // The level must be in the record before the scene loads, because the tiles take their states
    // from it.
    Records()->CurrentRecord().Level = progress;
    engine::SceneManager::LoadSceneNow(2);
    world_.Frames(3);
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
      if (auto* m = root->GetComponentInChildren<LevelSelectMenu>(true)) return m;
    return nullptr;
  }
  // Levels count from 1 and tiles from 0, so level 38 is tiles()[37]. Level 0 would wrap to a huge
  // index.
  static LevelSelectTile* Tile(LevelSelectMenu* m, int level) { return m->tiles()[static_cast<size_t>(level - 1)].get(); }
  engine::GameObject* SelectedNow() {
    engine::EventSystem* es = engine::EventSystem::current();
    // Without an event system there is no selection, and the result is null.
    return es ? es->currentSelectedGameObject() : nullptr;
  }
  // Distance of the tile's centre from the viewport's centre.
  static float OffCentre(LevelSelectMenu* m, LevelSelectTile* tile) {
    engine::RectTransform* view = m->scrollView()->viewport();
    // The tile's bounds are converted into the viewport's space first, so both centres can be
    // compared directly. A viewport with y -300 and height 600 has its centre at 0, and a tile
    // centred at 40 is then 40 off, whichever side it is on.
    const engine::Bounds b =
        ScrollRectFocusHelper::GetBoundsIn(tile->gameObject()->GetComponent<engine::RectTransform>(), view);
    const engine::Rect r = view->rect();
    return std::fabs((r.y + r.height * 0.5f) - b.center().y);
  }
};

TEST_F(LevelSelectTest, TilesFollowTheProgressAndTheCurrentOneIsCentredAtOnce) {
  struct Case {
    int progress;
    int selectedLevel;
  };
  // The cases are the first level, one in the middle, and 39, one past the last level. With 39 no
  // tile is current or selectable, and the selection falls back to level 38.
  for (const Case& c : {Case{1, 1}, Case{10, 10}, Case{39, 38}}) {
    SCOPED_TRACE(c.progress);
    LevelSelectMenu* m = Enter(c.progress);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->tiles().size(), 38u);
    for (int level = 1; level <= 38; ++level) {
      SCOPED_TRACE(level);
      LevelSelectTile* t = Tile(m, level);
      EXPECT_EQ(t->selectable(), level == c.progress);
      engine::GameObject* tileObject = t->gameObject();
      EXPECT_EQ(tileObject->transform()->Find("Current")->gameObject()->activeSelf(), level == c.progress);
    }
    EXPECT_EQ(m->selectedIndex(), c.selectedLevel - 1);
    EXPECT_EQ(SelectedNow(), Tile(m, c.selectedLevel)->gameObject());
    // The first and last tiles cannot reach the centre because the scroll range ends there, so
    // they get a very loose limit. A middle tile must be within one unit.
    EXPECT_LT(OffCentre(m, Tile(m, c.selectedLevel)), c.selectedLevel == 1 || c.selectedLevel == 38 ? 1000.f : 1.f)
        << "centred without an animation (the ends stay clamped)";
    EXPECT_FALSE(ScrollRectFocusHelper::animating());
  }
}

TEST_F(LevelSelectTest, CaptionsUseTheLevelWordAndTheLastLevelItsOwnText) {
  LevelSelectMenu* m = Enter(1);
  world_.Frames(2);
  EXPECT_EQ(Tile(m, 7)->gameObject()->GetComponent<engine::TMP_Text>()->text(), "Level 7");
  EXPECT_EQ(Tile(m, 38)->gameObject()->GetComponent<engine::TMP_Text>()->text(), "The last stand");
}

TEST_F(LevelSelectTest, OnlyTheCurrentTileChoosesAndLevelOneGoesThroughTheCutscene) {
  LevelSelectMenu* m = Enter(1);
  VideoCutsceneScreen* cutscene = world_.Add<VideoCutsceneScreen>("Cutscene");
  // Registers the cutscene under its id, so that the panel service has a screen to open.
  panels_.panels[UiPanelIds::VideoCutscene] = cutscene;
  Tile(m, 2)->Choose();  // locked
  EXPECT_TRUE(panels_.opened.empty());
  Tile(m, 1)->Choose();
  ASSERT_EQ(panels_.opened.size(), 1u);
  EXPECT_EQ(panels_.opened[0].id, UiPanelIds::VideoCutscene);
  EXPECT_FALSE(m->scrollView()->gameObject()->activeSelf());
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "LevelSelect") << "nothing loads before the cutscene ends";
  // any_cast on a pointer gives null for another payload type instead of throwing, so a wrong type
  // ends in the ASSERT below.
  const auto* payload = std::any_cast<CallbackPayload>(&panels_.opened[0].payload);
  ASSERT_TRUE(payload && payload->callback);
  // Calling the payload's callback plays the part of the cutscene ending. The load then passes
  // through the loading scene, with scene 4, level 1, as its target.
  payload->callback();
  world_.Frames(2);
  EXPECT_EQ((Singleton<SceneLoader, SceneNavigationService>::Instance()->TargetSceneIndex()), 4);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Loading");
}

TEST_F(LevelSelectTest, ALevelWithoutItsSceneLoadsNothingAndLeavesTheLoaderFree) {
  LevelSelectMenu* m = Enter(10);
  // A completed level is not selectable, so choosing it must do nothing.
  Tile(m, 9)->Choose();  // completed
  // Gives the current tile a scene index outside the build, which makes the choice valid and the
  // load impossible. A loader left in its loading state would show up in the check below.
  Tile(m, 10)->set_sceneId(99);  // current, but its scene is not in the build
  Tile(m, 10)->Choose();
  world_.Frames(2);
  EXPECT_TRUE(panels_.opened.empty());
  auto* loader = dynamic_cast<SceneLoader*>(Singleton<SceneLoader, SceneNavigationService>::Instance());
  EXPECT_FALSE(loader->loading());
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "LevelSelect");
  for (const auto& e : world_.log().entries())
    EXPECT_NE(e.type, engine::LogType::Error) << e.message;
}

TEST_F(LevelSelectTest, StepsKeepTheIndexAtBothEndsAndAnimateBackToTheCentre) {
  LevelSelectMenu* m = Enter(1);
  // At the first tile the index cannot go lower, yet the step still starts the scroll back to the
  // selected tile.
  m->Step(-1.f);
  EXPECT_EQ(m->selectedIndex(), 0);
  EXPECT_TRUE(ScrollRectFocusHelper::animating());
  m->Step(1.f);
  EXPECT_EQ(m->selectedIndex(), 1);
  m->Step(0.f);
  EXPECT_EQ(m->selectedIndex(), 1) << "a zero step does nothing";

  // Entering again loads the scene anew, so the menu from the previous call must not be used from
  // here on.
  LevelSelectMenu* middle = Enter(10);
  middle->Step(1.f);
  // Index 10 is level 11, one step on from level 10.
  EXPECT_EQ(middle->selectedIndex(), 10);
  EXPECT_EQ(SelectedNow(), Tile(middle, 11)->gameObject());
  // Slightly more than the two seconds after which the animation must have ended.
  world_.Seconds(2.1f);
  EXPECT_FALSE(ScrollRectFocusHelper::animating());
  EXPECT_LT(OffCentre(middle, Tile(middle, 11)), 1.f);

  LevelSelectMenu* last = Enter(38);
  // The same rule at the other end: index 37 is the last tile and stays selected while the view
  // scrolls back to it.
  last->Step(1.f);
  EXPECT_EQ(last->selectedIndex(), 37);
  EXPECT_TRUE(ScrollRectFocusHelper::animating());
}

TEST_F(LevelSelectTest, TheAnimationEndsWhenTheRoundedPositionsMeetAndAlwaysOnTheTarget) {
  LevelSelectMenu* m = Enter(20);
  engine::ScrollRect* view = m->scrollView();
  // Moves the view to the top, so there is a real distance to cover down to tile 20.
  view->set_verticalNormalizedPosition(1.f);
  ScrollRectFocusHelper::ScrollTo(view, Tile(m, 20)->gameObject()->GetComponent<engine::RectTransform>(), m, true);
  int frames = 0;
  // The limit of 200 frames keeps an animation that never ends from hanging the test.
  while (ScrollRectFocusHelper::animating() && frames < 200) {
    world_.Frames(1);
    ++frames;
  }
  EXPECT_LT(frames, 60) << "an ease of a quarter per frame meets within a second";
  // The second run starts from the top again and waits by time instead of asking the helper each
  // frame, then checks where the view came to rest.
  view->set_verticalNormalizedPosition(1.f);
  ScrollRectFocusHelper::ScrollTo(view, Tile(m, 20)->gameObject()->GetComponent<engine::RectTransform>(), m, true);
  world_.Seconds(2.f);
  EXPECT_FALSE(ScrollRectFocusHelper::animating());
  EXPECT_LT(OffCentre(m, Tile(m, 20)), 1.f) << "the exact target at the end";
}

TEST_F(LevelSelectTest, ContentNoTallerThanItsViewportDoesNotScroll) {
  engine::GameObject* go = world_.Spawn("View");
  auto* viewRect = go->AddComponent<engine::RectTransform>();
  viewRect->set_sizeDelta({400, 600});
  auto* view = go->AddComponent<engine::ScrollRect>();
  engine::GameObject* content = world_.Spawn("Content");
  auto* contentRect = content->AddComponent<engine::RectTransform>();
  contentRect->SetParent(go->transform());
  // Content and viewport are both 600 high, so the scrollable distance is 0. Dividing an offset by
  // it would give infinity or NaN, so the helper must answer 0 for the offset of 150 and leave the
  // view's position a number.
  contentRect->set_sizeDelta({400, 600});
  view->set_content(contentRect);
  view->set_viewport(viewRect);
  EXPECT_EQ(ScrollRectFocusHelper::ToNormalized(view, 1, 150.f), 0.f);
  ScrollRectFocusHelper::ScrollTo(view, contentRect, nullptr, false);
  EXPECT_FALSE(std::isnan(view->verticalNormalizedPosition()));
}

TEST_F(LevelSelectTest, EachRefreshGivesBackTheTilesEarlierSpriteLoad) {
  LevelSelectMenu* m = Enter(3);
  for (int i = 0; i < 3; ++i) {
    // A copy of the tile's handle, kept to see whether its load is released after the tile has
    // moved on to a new one.
    const engine::AsyncOperationHandle<engine::Sprite> before = Tile(m, 5)->spriteHandle();
    ASSERT_TRUE(before.IsValid());
    // Switching the menu off and on makes it refresh its tiles, and each refresh loads the sprites
    // again. Three rounds show that the release happens every time.
    m->gameObject()->SetActive(false);
    m->gameObject()->SetActive(true);
    world_.Frames(2);
    EXPECT_FALSE(before.IsValid()) << "the earlier load is released by the refresh";
    EXPECT_TRUE(Tile(m, 5)->spriteLoadHeld());
  }
  // Releasing the old loads must not leave the tile without a picture.
  EXPECT_NE(Tile(m, 5)->gameObject()->GetComponent<engine::Image>()->sprite(), nullptr);
  EXPECT_EQ(world_.log().Count(engine::LogType::Error), 0);
}

}  // namespace
}  // namespace game
