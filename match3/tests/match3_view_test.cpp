// The visible board on fixed seeds: the sprite pool, the decoy's sprite, clicks during and after the
// appear animation, and Locked glyphs through a reshuffle.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/MainThreadDispatcher.h"
#include "core/SceneUtility.h"
#include "engine/animation/Animator.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "match3/Match3Board.h"
#include "match3/Match3GlyphPicker.h"
#include "match3/Match3GlyphView.h"
#include "match3/Match3Palette.h"
#include "match3/Match3SelectionChecker.h"
#include "match3/Match3Types.h"

namespace game {
namespace {

// A constant time, so that rules which read the clock behave the same on every run.
int FixedClock() { return 4321; }

// Fixture for the board tests. It seeds both the shared game random source and the engine's own,
// and fixes the rules' clock, so that a board comes out the same on each run.
class Match3ViewTest : public ::testing::Test {
 protected:
  Match3ViewTest() {
    RegisterMatch3Types();
    world.UseTempAssets();
    SceneUtility::ReseedSharedRandom(7);
    engine::Random::InitState(7);
    Match3Rules::SetClock(&FixedClock);
  }
  // The clock is set through a static call and would outlive the fixture, so it is reset here for
  // whichever test runs next.
  ~Match3ViewTest() override { Match3Rules::SetClock(nullptr); }

  std::vector<engine::Sprite*> Sprites(int count) {
    std::vector<engine::Sprite*> out;
    for (int i = 0; i < count; ++i) {
      // Each sprite gets its own path and so loads as a separate object, which matters because the
      // tests tell sprites apart by pointer.
      const std::string path = "glyphs/g" + std::to_string(i) + ".asset";
      world.WriteAsset(path, R"({"type": "Sprite", "fields": {}})");
      auto* sprite = dynamic_cast<engine::Sprite*>(engine::AssetDatabase::Load(path));
      // EXPECT is used because ASSERT returns without a value, which does not compile in a
      // function that returns a vector. A failed load is reported but still added as null.
      EXPECT_NE(sprite, nullptr);
      out.push_back(sprite);
    }
    return out;
  }

  // A glyph prefab whose appear states last 0.5 s (clip 0.5 s, twice, at speed 2).
  Match3BoardConfig Config(std::vector<engine::Sprite*> sprites) {
    world.WriteAsset("glyphs/glyph.asset", R"({"type": "AnimatorController", "fields": {
      "parameters": [{"name": "GlyphSpeed", "type": "Float", "default": 2}],
      "clips": [{"name": "Turn", "length": 0.5, "loop": false}],
      "layers": [{"name": "Base Layer", "defaultState": "Appear0",
        "states": [{"name": "Appear0", "clip": "Turn"}, {"name": "Disappear0", "clip": "Turn"},
                   {"name": "Appear1", "clip": "Turn"}, {"name": "Disappear1", "clip": "Turn"}]}]}})");
    engine::GameObject* prefab = world.Spawn("GlyphPrefab");
    // Only the template is inactive. The views the board shows are expected to be active.
    prefab->SetActive(false);
    prefab->AddComponent<engine::Image>();
    prefab->AddComponent<engine::Button>();
    prefab->AddComponent<engine::Animator>()->set_runtimeAnimatorController(
        dynamic_cast<engine::AnimatorController*>(engine::AssetDatabase::Load("glyphs/glyph.asset")));
    Match3BoardConfig config;
    config.root = world.Spawn("Board");
    // Added last, once the object already has the Image, Button and Animator that the tests reach
    // through the view.
    config.glyphPrefab = prefab->AddComponent<Match3GlyphView>();
    // The list is this function's own copy, so moving it leaves the caller's vector intact for the
    // picker and later checks.
    config.spriteList = std::move(sprites);
    return config;
  }

  // Every view, row-major.
  std::vector<Match3GlyphView*> Views(const Match3Board& board) {
    std::vector<Match3GlyphView*> out;
    for (int r = 0; r < Match3GlyphGrid::kRows; ++r)
      for (int c = 0; c < Match3GlyphGrid::kColumns; ++c) out.push_back(board.view(r, c));
    return out;
  }

  engine::test::TestWorld world;
};

struct PoolCase {
  int sprites;
  size_t pool;
};

class PoolTest : public Match3ViewTest, public ::testing::WithParamInterface<PoolCase> {};

// The pool is the smaller of the other sprites and the limit of 25: 10 sprites leave 9 once the
// target is taken out, while 40 leave 39, cut to 25.
TEST_P(PoolTest, ThePoolHoldsTheOtherSpritesUpToItsSize) {
  std::vector<engine::Sprite*> sprites = Sprites(GetParam().sprites);
  Match3GlyphPicker picker(sprites, 25);
  engine::Sprite* target = picker.NewRound();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(picker.pool().size(), GetParam().pool);
  // A set drops repeated pointers, so if it has the same size as the pool, no sprite was drawn
  // twice.
  const std::set<engine::Sprite*> pool(picker.pool().begin(), picker.pool().end());
  EXPECT_EQ(pool.size(), GetParam().pool) << "no sprite twice";
  EXPECT_EQ(pool.count(target), 0u);
  // Twenty draws must all come from the pool, and since the target is not in it, none can repeat
  // the target.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(pool.count(picker.RandomOtherSprite()), 1u);
}

// The generator names the cases 10Sprites and 40Sprites, so a failure shows its size.
INSTANTIATE_TEST_SUITE_P(Sizes, PoolTest, ::testing::Values(PoolCase{10, 9}, PoolCase{40, 25}),
                         [](const auto& info) { return std::to_string(info.param.sprites) + "Sprites"; });

TEST_F(Match3ViewTest, TheTargetAndTheDecoyEachShowOneSpriteAndTheTargetsNowhereElse) {
  std::vector<engine::Sprite*> sprites = Sprites(12);
  Match3GlyphPicker picker(sprites);
  Match3SelectionChecker checker;
  Match3Board board(Config(sprites), picker, checker);
  ASSERT_EQ(board.viewCount(), 24);
  // A chance of 1 makes the decoy group certain, so the second branch in the loop below is really
  // exercised.
  board.SetSecondGroupChance(1.f);
  // The picker chooses the target sprite first, and ShowNewTarget then lays it out on the board.
  picker.NewRound();
  board.ShowNewTarget();
  ASSERT_TRUE(board.rules().firstGroup());
  ASSERT_TRUE(board.rules().secondGroup());
  // Each glyph falls in one of three cases: the target group shows the target sprite, the decoy
  // group shows the second sprite, and the rest may show anything but the target.
  for (Match3GlyphView* view : Views(board)) {
    engine::Sprite* shown = view->image()->sprite();
    const Match3Glyph& glyph = *view->glyph();
    if (board.rules().IsInFirst(glyph))
      EXPECT_EQ(shown, picker.TargetSprite()) << glyph.coord().ToString();
    else if (board.rules().IsInSecond(glyph))
      EXPECT_EQ(shown, picker.SecondSprite()) << glyph.coord().ToString();
    else
      EXPECT_NE(shown, picker.TargetSprite()) << glyph.coord().ToString();
    EXPECT_TRUE(view->active());
  }
  EXPECT_FLOAT_EQ(board.AnimationTime(), 0.5f);
}

TEST_F(Match3ViewTest, AClickWhileAppearingIsIgnoredAndASecondClickDoesNothing) {
  std::vector<engine::Sprite*> sprites = Sprites(12);
  Match3GlyphPicker picker(sprites);
  Match3SelectionChecker checker;
  Match3Board board(Config(sprites), picker, checker);
  picker.NewRound();
  board.ShowNewTarget();
  Match3Glyph* pick = board.rules().firstGroup()->front();
  Match3GlyphView* view = board.view(pick->coord().row, pick->coord().column);
  ASSERT_NE(view, nullptr);
  // Pressed at 0 s and again at 0.3 s, both inside the 0.5 s appear animation, so neither click
  // may lock the glyph.
  view->button()->Press();
  world.Seconds(0.3f);
  view->button()->Press();
  EXPECT_FALSE(pick->IsLocked()) << "still appearing";
  EXPECT_FALSE(checker.Targets().empty());
  // This brings the total to 0.6 s, past the end of the animation, so the next press counts.
  world.Seconds(0.3f);
  // Taken after the ignored clicks, so the checks below measure only what the accepted pick
  // writes: one write, and none for the repeated press or the identical colours.
  const int writes = view->colorWrites();
  view->button()->Press();
  EXPECT_TRUE(pick->IsLocked());
  EXPECT_TRUE(pick->IsFound()) << "the checker got the pick";
  EXPECT_EQ(view->button()->colors().normalColor, Match3Palette::RightPick);
  EXPECT_EQ(view->colorWrites(), writes + 1);
  view->button()->Press();
  EXPECT_EQ(view->colorWrites(), writes + 1) << "a picked glyph ignores clicks";
  view->SetColors(Match3Palette::RightPick, Match3Palette::RightPick);
  EXPECT_EQ(view->colorWrites(), writes + 1) << "an unchanged block is not written";
}

TEST_F(Match3ViewTest, AWrongPickTurnsRedAndTheGlyphIsNoLongerFree) {
  std::vector<engine::Sprite*> sprites = Sprites(12);
  Match3GlyphPicker picker(sprites);
  Match3SelectionChecker checker;
  Match3Board board(Config(sprites), picker, checker);
  picker.NewRound();
  board.ShowNewTarget();
  // Waits out the 0.5 s appear animation, during which a press would be ignored.
  world.Seconds(0.6f);
  for (Match3GlyphView* view : Views(board)) {
    // Only the first glyph outside the target is pressed, and the break ends the loop after that
    // one wrong pick.
    if (view->glyph()->IsInTarget()) continue;
    view->button()->Press();
    EXPECT_EQ(view->button()->colors().normalColor, Match3Palette::WrongPick);
    EXPECT_FALSE(view->glyph()->IsFree());
    break;
  }
}

TEST_F(Match3ViewTest, LockedGlyphsKeepSpriteColourAndOrientationThroughAReshuffle) {
  std::vector<engine::Sprite*> sprites = Sprites(12);
  Match3GlyphPicker picker(sprites);
  Match3SelectionChecker checker;
  Match3Board board(Config(sprites), picker, checker);
  picker.NewRound();
  board.ShowNewTarget();
  world.Seconds(0.6f);
  Match3Glyph* pick = board.rules().firstGroup()->front();
  Match3GlyphView* picked = board.view(pick->coord().row, pick->coord().column);
  picked->button()->Press();
  ASSERT_TRUE(pick->IsLocked());
  // Sprite, rotation and animation state are recorded after the pick, so any later difference
  // comes from the reshuffles or the hide.
  engine::Sprite* sprite = picked->image()->sprite();
  const int rotation = picked->rotation();
  const std::string state = picked->lastState();
  // Several reshuffles make it unlikely that an unprotected glyph would keep all its values by
  // chance.
  for (int i = 0; i < 4; ++i) board.Reshuffle();
  EXPECT_EQ(picked->image()->sprite(), sprite);
  EXPECT_EQ(picked->rotation(), rotation);
  EXPECT_EQ(picked->lastState(), state);
  EXPECT_EQ(picked->button()->colors().normalColor, Match3Palette::RightPick);
  board.HideGlyphs();
  EXPECT_EQ(picked->lastState(), state) << "a Locked glyph does not animate out";
  // Searching backwards from position 0 can only match at the start, so this tests that the state
  // name begins with Appear.
  EXPECT_TRUE(picked->lastState().rfind("Appear", 0) == 0);
}

TEST_F(Match3ViewTest, TheDefaultFocusIsPostedToTheNextDrain) {
  std::vector<engine::Sprite*> sprites = Sprites(12);
  Match3GlyphPicker picker(sprites);
  Match3SelectionChecker checker;
  Match3Board board(Config(sprites), picker, checker);
  // The event system has to exist before the posted focus action runs, as it is what receives the
  // selection.
  engine::EventSystem* events = world.Spawn("Events")->AddComponent<engine::EventSystem>();
  picker.NewRound();
  // Compared as a difference, so actions already waiting in the queue do not affect the check.
  const size_t before = MainThreadDispatcher::pendingCount();
  board.ShowNewTarget();
  EXPECT_EQ(MainThreadDispatcher::pendingCount(), before + 1);
  // Runs the queued actions. Only after this is the glyph at the default focus cell the selected
  // object.
  MainThreadDispatcher::Drain();
  const Match3CellCoord focus = Match3GlyphGrid::kDefaultFocus;
  EXPECT_EQ(events->currentSelectedGameObject(), board.view(focus.row, focus.column)->gameObject());
}

}  // namespace
}  // namespace game
