// The video player: its clock on unscaled time, the end notification, looping, stop, clip files.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"

using namespace engine;

namespace {

// The fixture holds a player, a clip of 2 seconds and a list that takes the clock's reading at
// each end notification. The clip is not assigned in SetUp, so a test can also try the player
// without one. Tests then step simulated time and compare clock, state and list. The time scale is
// set through a static call, and TearDown puts it back to 1 after each test.
class VideoPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    player = world.Add<VideoPlayer>("Video");
    clip = VideoClip::Create("Intro", 2.0);
    ASSERT_NE(clip, nullptr);
    ends = player->loopPointReached().Add([this](VideoPlayer* p) { ended.push_back(p->clockTime()); });
  }
  void TearDown() override { Time::set_timeScale(1.f); }

  test::TestWorld world;
  VideoPlayer* player = nullptr;
  VideoClip* clip = nullptr;
  std::vector<double> ended;
  int ends = 0;
};

TEST_F(VideoPlayerTest, TheClockRunsOnUnscaledTimeAndStopsAtTheEndOnce) {
  player->set_clip(clip);
  player->Play();
  Time::set_timeScale(0.f);  // a paused game does not hold the cutscene
  world.Seconds(1.f);
  EXPECT_TRUE(player->isPlaying());
  // The tolerance leaves room for a clock that moves in whole frames.
  EXPECT_NEAR(player->clockTime(), 1.0, 0.02);
  EXPECT_TRUE(ended.empty());
  world.Seconds(1.5f);
  EXPECT_FALSE(player->isPlaying());
  // 2.5 seconds have run by now, but the clock is set to the clip's length at the end, so the
  // exact comparison holds.
  EXPECT_DOUBLE_EQ(player->clockTime(), 2.0);
  ASSERT_EQ(ended.size(), 1u);
  world.Seconds(1.f);
  EXPECT_EQ(ended.size(), 1u);
}

TEST_F(VideoPlayerTest, ALoopingPlayerStartsOverAndTellsEachPass) {
  player->set_clip(clip);
  player->set_isLooping(true);
  player->Play();
  world.Seconds(4.5f);
  EXPECT_TRUE(player->isPlaying());
  // Passes end near 2 and 4 seconds, which leaves about 0.5 on the clock.
  EXPECT_EQ(ended.size(), 2u);
  EXPECT_LT(player->clockTime(), 1.0);
}

TEST_F(VideoPlayerTest, StopRewindsAndPlayWithoutAClipWarnsAndDoesNothing) {
  // Comes before set_clip, so the player has nothing to play yet.
  player->Play();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(world.log().Contains("no clip to play"));
  player->set_clip(clip);
  player->Play();
  world.Seconds(0.5f);
  player->Stop();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->clockTime(), 0.0);
  // Longer than the whole clip, so a player still running would have reported an end.
  world.Seconds(3.f);
  EXPECT_TRUE(ended.empty());
}

TEST_F(VideoPlayerTest, ADisabledPlayerHoldsItsClock) {
  player->set_clip(clip);
  player->Play();
  world.Seconds(0.5f);
  player->set_enabled(false);
  const double held = player->clockTime();
  world.Seconds(1.f);
  EXPECT_EQ(player->clockTime(), held);
}

TEST_F(VideoPlayerTest, ClipFilesGiveTheirLengthAndBadOnesAreRefused) {
  world.UseTempAssets();
  world.WriteAsset("video/Intro.video", R"({"length": 12.5})");
  // This is valid JSON that fails the length rule, while the next file fails at parsing.
  world.WriteAsset("video/Bad.video", R"({"length": -1})");
  world.WriteAsset("video/Text.video", R"(not json)");
  auto* intro = dynamic_cast<VideoClip*>(AssetDatabase::Load("video/Intro.video"));
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->name(), "Intro");
  EXPECT_DOUBLE_EQ(intro->length(), 12.5);
  EXPECT_EQ(AssetDatabase::Load("video/Bad.video"), nullptr);
  EXPECT_EQ(AssetDatabase::Load("video/Text.video"), nullptr);
  EXPECT_EQ(VideoClip::Create("Zero", 0.0), nullptr);
  world.log().Clear();
}

}  // namespace
