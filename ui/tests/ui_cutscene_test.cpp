// The cutscene screen: the skip after 15 s, the finish once per showing, handlers once and in
// order, the clip loaded per showing and given back at its finish, a clip that does not load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Controls.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "ui/UiTypes.h"
#include "ui/VideoCutsceneScreen.h"

namespace game {
namespace {

// Sets up a screen with a 20 s clip, longer than the skip delay, so the button can appear before
// the video ends. The Closed handler counts and hides the panel, which lets a test open the same
// screen again.
class CutsceneTest : public ::testing::Test {
 protected:
  CutsceneTest() {
    RegisterUiTypes();
    world_.UseTempAssets();
    world_.WriteAsset("video/Intro.video", R"({"length": 20})");
    engine::GameObject* root = world_.Spawn("Cutscene");
    player_ = root->AddComponent<engine::VideoPlayer>();
    skip_ = world_.Spawn("Skip")->AddComponent<engine::Button>();
    skip_->transform()->SetParent(root->transform());
    screen_ = root->AddComponent<VideoCutsceneScreen>();
    screen_->set_parts(skip_, player_, "video/Intro.video");
    screen_->set_Closed([this](IUiPanel* p) {
      ++closed_;
      p->Hide();
    });
  }
  // Without an argument the payload holds an empty function, which the screen drops, so the
  // showing has no handler of its own.
  void Open(std::function<void()> callback = {}) {
    screen_->Show(std::any(CallbackPayload{std::move(callback)}), {});
  }

  engine::test::TestWorld world_;
  engine::VideoPlayer* player_ = nullptr;
  engine::Button* skip_ = nullptr;
  VideoCutsceneScreen* screen_ = nullptr;
  int closed_ = 0;
};

TEST_F(CutsceneTest, TheSkipButtonComesOnlyAfterFifteenSecondsAndEndsTheCutscene) {
  std::vector<std::string> calls;
  Open([&] { calls.push_back("payload"); });
  world_.Frames(2);
  ASSERT_NE(player_->clip(), nullptr);
  EXPECT_TRUE(player_->isPlaying());
  world_.Seconds(14.8f);
  EXPECT_FALSE(skip_->gameObject()->activeSelf());
  skip_->Press();  // hidden: no click
  EXPECT_TRUE(calls.empty());
  // Two frames and 14.8 s made about 14.83 s, short of the delay; this step brings it to about
  // 15.13 s.
  world_.Seconds(0.3f);
  EXPECT_TRUE(skip_->gameObject()->activeSelf());
  skip_->Press();
  EXPECT_EQ(calls, std::vector<std::string>{"payload"});
  EXPECT_EQ(closed_, 1);
  EXPECT_FALSE(player_->isPlaying());
  EXPECT_EQ(player_->clip(), nullptr);
}

TEST_F(CutsceneTest, HandlersRunOnceInOrderAndASkipWithTheVideosEndClosesOnce) {
  std::vector<int> calls;
  // The three handlers arrive before, with and after the showing, and must still run in the order
  // they were added.
  screen_->AddFinishedHandler([&] { calls.push_back(1); });
  Open([&] { calls.push_back(2); });
  screen_->AddFinishedHandler([&] { calls.push_back(3); });
  world_.Frames(2);
  engine::Ref<engine::VideoClip> clip(player_->clip());
  ASSERT_TRUE(clip);
  // The video's end and a skip in one frame.
  player_->Advance(25.0);
  // Advancing 25 s has already passed the end of the 20 s clip and finished the showing, so this
  // skip finds done_ set and changes nothing.
  screen_->Skip();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(screen_->finishedHandlerCount(), 0u);
  EXPECT_EQ(closed_, 1);
  world_.Frames(2);
  EXPECT_FALSE(clip) << "the clip's one load is released at the finish";
  EXPECT_EQ(world_.log().Count(engine::LogType::Error), 0);
}

TEST_F(CutsceneTest, EachShowingLoadsTheClipAndItsFinishGivesItBack) {
  int finishes = 0;
  // The second turn shows that the first left nothing behind: the finish must work again, with a
  // fresh load and a single new callback.
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    Open([&] { ++finishes; });
    world_.Frames(2);
    engine::Ref<engine::VideoClip> clip(player_->clip());
    ASSERT_TRUE(clip);
    world_.Seconds(20.2f);  // to the video's end
    EXPECT_EQ(finishes, showing + 1);
    EXPECT_EQ(closed_, showing + 1);
    world_.Frames(2);
    EXPECT_FALSE(clip);
  }
  EXPECT_EQ(world_.log().Count(engine::LogType::Error), 0);
}

TEST_F(CutsceneTest, AClipThatDoesNotLoadEndsThroughTheSkipAfterFifteenSeconds) {
  // The key is replaced before the screen opens, because the load reads it when the showing
  // starts.
  screen_->set_parts(skip_, player_, "video/Missing.video");
  int finishes = 0;
  Open([&] { ++finishes; });
  world_.Seconds(10.f);
  EXPECT_EQ(player_->clip(), nullptr);
  EXPECT_TRUE(world_.log().Contains("could not be loaded"));
  // Together with the 10 s above this makes 15.2 s, so the button appears although no clip ever
  // played.
  world_.Seconds(5.2f);
  ASSERT_TRUE(skip_->gameObject()->activeSelf());
  skip_->Press();
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(closed_, 1);
  world_.log().Clear();
}

TEST_F(CutsceneTest, TheSkipRoutineEndsWithTheShowing) {
  Open();
  world_.Frames(2);
  screen_->Skip();
  ASSERT_EQ(closed_, 1);
  // Longer than the whole 15 s delay, so a routine that had survived the skip would have shown the
  // button by now.
  world_.Seconds(16.f);
  // The closed screen's skip button is not brought back by the routine of the showing that ended.
  EXPECT_FALSE(skip_->gameObject()->activeSelf());
}

}  // namespace
}  // namespace game
