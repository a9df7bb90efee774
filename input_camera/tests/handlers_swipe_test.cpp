/*
 * Checks how mouse strokes become swipes, taps and long presses, and how a stroke is matched to
 * the nearest direction of a set. The table tests call the direction set directly. The reader
 * tests queue mouse state, run a frame so the component sees it, and compare the events its
 * callbacks wrote into a log. A press can end as a swipe or a tap, and a long press needs the
 * player service's gate to be open, so the fixture closes it by default.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ServiceLocator.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/SwipeDirections.h"
#include "input_camera/SwipeGestureInput.h"
#include "world/doubles/PlayerServiceDouble.h"

namespace game {
namespace {

using engine::Vector2;
using engine::Vector3;

struct NearestCase {
  int type;
  Vector3 swipe;
  int id;
};

class SwipeDirectionTable : public ::testing::TestWithParam<NearestCase> {};

TEST_P(SwipeDirectionTable, PicksTheNearestDirectionFirstOfEqualsWinning) {
  const NearestCase& c = GetParam();
  SwipeDirectionSet set(SwipeDirections::Create(c.type));
  EXPECT_EQ(set.Nearest(c.swipe), c.id) << "type " << c.type << " swipe " << c.swipe.ToString();
}

// Ids in these rows: 0 up, 1 down, 2 left, 3 right, 5 up-right, 6 down-left, 7 down-right. Type 1
// knows only up and down, so the nearly level swipe (1, 0.1) still gives 0. Type 99 is unknown and
// behaves as the four-way set.
INSTANTIATE_TEST_SUITE_P(
    Sets, SwipeDirectionTable,
    ::testing::Values(NearestCase{3, {1.f, 1.f, 0.f}, 5},  // the diagonal itself
                      NearestCase{4, {1.f, 1.f, 0.f}, 5},  // (0.5, 1) is nearer than right
                      NearestCase{2, {1.f, 1.f, 0.f}, 0},  // four ways: up and right tie, up first
                      NearestCase{99, {-1.f, -1.f, 0.f}, 1},  // down and left tie, down first
                      NearestCase{0, {0.f, 1.f, 0.f}, 2},  // left and right tie, left first
                      NearestCase{0, {0.2f, 1.f, 0.f}, 3}, NearestCase{1, {1.f, 0.1f, 0.f}, 0},
                      NearestCase{1, {1.f, -0.1f, 0.f}, 1}, NearestCase{3, {-1.f, -1.1f, 0.f}, 6},
                      NearestCase{3, {0.1f, -1.f, 0.f}, 1}, NearestCase{4, {0.4f, -1.f, 0.f}, 7},
                      NearestCase{4, {-1.f, 0.2f, 0.f}, 2}, NearestCase{5, {1.f, 0.4f, 0.f}, 5},
                      NearestCase{5, {-1.f, -0.6f, 0.f}, 6}, NearestCase{5, {0.f, 1.f, 0.f}, 0}));

TEST(SwipeDirectionSets, TypeSixHasNoDirections) {
  EXPECT_TRUE(SwipeDirections::Create(SwipeDirections::kNoSet).empty());
  // An empty set must answer kNone, because 0 is a real direction.
  EXPECT_EQ(SwipeDirectionSet().Nearest({1.f, 0.f, 0.f}), SwipeDirectionSet::kNone);
  EXPECT_EQ(SwipeDirections::Create(3).size(), 8u);
  EXPECT_EQ(SwipeDirections::Create(-4).size(), 4u);
}

// The locator gets a plain function without context, so the double is one static object. Its gate
// therefore outlives a test, and each fixture has to set it in SetUp.
class FakePlayers : public doubles::PlayerServiceDouble {
 public:
  bool CanThrow() override { return gate; }
  bool gate = true;
  static FakePlayers& It() {
    static FakePlayers players;
    return players;
  }
  static PlayerService* Get() { return &It(); }
};

// The swipe reader on a 1920 x 1080 screen (minimum swipe 108 px) driven by the mouse.
class SwipeReader : public ::testing::Test {
 protected:
  void SetUp() override {
    FakePlayers::It().gate = false;
    ServiceLocator<PlayerService>::SetSource(&FakePlayers::Get);
    mouse = engine::Mouse::current();
    swipes = world.Add<SwipeGestureInput>("Swipes");
    swipes->Swiped.Add([this](int id) { events.push_back("swipe " + std::to_string(id)); });
    swipes->Tapped.Add([this] { events.push_back("tap"); });
    swipes->LongPressStarted.Add([this] { events.push_back("long start"); });
    swipes->LongPressEnded.Add([this] { events.push_back("long end"); });
    swipes->LongPressDragged.Add([this](Vector2 v) { drags.push_back(v); });
    // The direction set is built in Start, so a type set after this frame has no effect by itself.
    world.Frames(1);  // Start
  }
  void TearDown() override { ServiceLocator<PlayerService>::SetSource(nullptr); }

  void MoveTo(float x, float y) {
    engine::InputSystem::QueueDeltaStateEvent(mouse->position(), Vector2(x, y));
    world.Frames(1);
  }
  void Button(bool down) {
    engine::InputSystem::QueueDeltaStateEvent(mouse->leftButton(), down ? 1.f : 0.f);
    world.Frames(1);
  }
  // Empties the log, so each expectation covers only the events since the previous Take.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }

  engine::test::TestWorld world;
  engine::Mouse* mouse = nullptr;
  SwipeGestureInput* swipes = nullptr;
  std::vector<std::string> events;
  std::vector<Vector2> drags;
};

using Log = std::vector<std::string>;

// On this screen 1080 / 10 gives 108 and 1080 / 20 gives 54. Zero and negative divisors are
// refused and the last good value stays in force.
TEST_F(SwipeReader, MinimumDistanceIsTheShorterSideOverTheDivisor) {
  EXPECT_FLOAT_EQ(swipes->minSwipeDistance(), 108.f);
  swipes->set_Divisor(20.f);
  EXPECT_FLOAT_EQ(swipes->minSwipeDistance(), 54.f);
  swipes->set_Divisor(0.f);
  swipes->set_Divisor(-3.f);
  EXPECT_FLOAT_EQ(swipes->Divisor(), 20.f);
  EXPECT_FLOAT_EQ(swipes->minSwipeDistance(), 54.f);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "divisor 0 refused"));
}

TEST_F(SwipeReader, ShortDragIsNoSwipeAndTheReleaseTaps) {
  MoveTo(500.f, 500.f);
  Button(true);
  MoveTo(600.f, 500.f);  // 100 px < 108
  EXPECT_EQ(Take(), Log{});
  Button(false);
  EXPECT_EQ(Take(), Log{"tap"});
}

TEST_F(SwipeReader, OneSwipePerPressAndNoTapAfterIt) {
  MoveTo(500.f, 500.f);
  Button(true);
  MoveTo(700.f, 510.f);
  EXPECT_EQ(Take(), Log{"swipe 3"});
  MoveTo(900.f, 510.f);  // the press is spent
  Button(false);
  EXPECT_EQ(Take(), Log{});
  // A new press arms the reader again and measures from (900, 510), where the mouse was left, so
  // the next move is 210 px down.
  Button(true);
  MoveTo(890.f, 300.f);
  EXPECT_EQ(Take(), Log{"swipe 1"});
}

TEST_F(SwipeReader, ContinuousModeMeasuresEachStrokeFromTheLastAndNeverTaps) {
  swipes->set_Continuous(true);
  MoveTo(100.f, 500.f);
  Button(true);
  MoveTo(220.f, 500.f);  // 120 from the press
  MoveTo(300.f, 500.f);  // 80 from the last swipe: none
  // A stroke that is too short does not move the starting point. Measured from 300 this would be
  // only 40 px and no swipe.
  MoveTo(340.f, 500.f);  // 120 from the last swipe
  MoveTo(340.f, 380.f);  // 120 down
  Button(false);
  EXPECT_EQ(Take(), (Log{"swipe 3", "swipe 3", "swipe 1"}));
}

TEST_F(SwipeReader, WithoutADirectionSetAStrokeIsNoSwipe) {
  swipes->SetDirections({});
  MoveTo(100.f, 100.f);
  Button(true);
  MoveTo(600.f, 100.f);
  Button(false);
  // The 500 px stroke is long enough but matches no direction, so the press is not spent and its
  // release still taps.
  EXPECT_EQ(Take(), Log{"tap"});
}

TEST_F(SwipeReader, TheSetTypeCountsOnlyAtStartOrThroughSetDirections) {
  swipes->set_DirectionSetType(0);  // left/right only, but the eight-way set stays
  MoveTo(100.f, 100.f);
  Button(true);
  MoveTo(300.f, 300.f);
  Button(false);
  // Now only left and right remain. The next stroke goes 150 px right and 200 px up, yet gives 3,
  // while the earlier diagonal of 200 by 200 still gave 5.
  swipes->SetDirections(SwipeDirections::Create(swipes->DirectionSetType()));
  Button(true);
  MoveTo(450.f, 500.f);
  Button(false);
  EXPECT_EQ(Take(), (Log{"swipe 5", "swipe 3"}));
}

TEST_F(SwipeReader, LongPressStartsAfterTwoStillSecondsThenDragsEndsAndTaps) {
  FakePlayers::It().gate = true;
  MoveTo(960.f, 540.f);
  Button(true);
  world.Seconds(1.9f);
  EXPECT_EQ(Take(), Log{});
  // 1.9 s plus 0.2 s passes the two-second limit.
  world.Seconds(0.2f);
  EXPECT_EQ(Take(), Log{"long start"});
  ASSERT_FALSE(drags.empty());  // every held frame drags, still ones too
  EXPECT_EQ(drags.back(), Vector2(0.5f, 0.f));
  // The reported value is ten times the accumulator: it rests at 0.05, hence 0.5 above, and 0.1021
  // gives 1.0208.
  MoveTo(1060.f, 540.f);  // +100 px: 0.05 + 100 / 1920 = 0.1021
  EXPECT_NEAR(drags.back().x, 1.0208333f, 1e-4f);
  MoveTo(1500.f, 540.f);  // further right is refused above 0.1
  EXPECT_NEAR(drags.back().x, 1.0208333f, 1e-4f);
  // The refused move still updates the last mouse position, so this one counts from 1500 and not
  // from 1060. 96 / 1920 is 0.05, which leaves 0.0521 and reports 0.5208.
  MoveTo(1404.f, 540.f);  // back by 96 px
  EXPECT_NEAR(drags.back().x, 0.5208333f, 1e-4f);
  EXPECT_EQ(drags.back().y, 0.f);
  EXPECT_EQ(Take(), Log{});  // no swipe while the long press holds the frame
  Button(false);  // long-press mode swallowed the swipe handling, so the press is not spent
  EXPECT_EQ(Take(), (Log{"long end", "tap"}));
  EXPECT_EQ(swipes->holdTime(), 0.f);
}

TEST_F(SwipeReader, MovingBeforeTwoSecondsRestartsTheHold) {
  FakePlayers::It().gate = true;
  MoveTo(960.f, 540.f);
  Button(true);
  world.Seconds(1.9f);
  // A single pixel is enough to restart the timer. The button is down for 3.8 s by the next check,
  // but still for only 1.9 s of it.
  MoveTo(961.f, 540.f);
  world.Seconds(1.9f);
  EXPECT_EQ(Take(), Log{});
  world.Seconds(0.2f);
  EXPECT_EQ(Take(), Log{"long start"});
}

TEST_F(SwipeReader, WithTheGateClosedNoLongPressButSwipesAndTapsWork) {
  MoveTo(960.f, 540.f);
  Button(true);
  world.Seconds(3.f);
  Button(false);
  EXPECT_EQ(Take(), Log{"tap"});
}

TEST_F(SwipeReader, WithoutPlayerServiceNoLongPressAndOneWarning) {
  // A missing service acts like a closed gate: three seconds of holding end in a plain tap.
  ServiceLocator<PlayerService>::SetSource(nullptr);
  MoveTo(960.f, 540.f);
  Button(true);
  world.Seconds(3.f);
  Button(false);
  EXPECT_EQ(Take(), Log{"tap"});
  EXPECT_TRUE(world.log().Contains(engine::LogType::Warning, "PlayerService is missing"));
}

TEST_F(SwipeReader, ReleaseTapFollowsTheTapOnReleaseSwitch) {
  MoveTo(10.f, 10.f);
  Button(true);
  engine::InputSystem::QueueDeltaStateEvent(mouse->leftButton(), 0.f);
  // Only the input system is updated, not the world, so the reader's own frame update does not
  // handle the release and the tap can come only from the direct calls.
  engine::InputSystem::Update();  // the release is "this frame" for the calls below
  swipes->ReleaseTap();
  swipes->set_TapOnRelease(false);
  swipes->ReleaseTap();
  // The first call taps and the second, with the switch off, adds nothing.
  EXPECT_EQ(Take(), Log{"tap"});
}

}  // namespace
}  // namespace game
