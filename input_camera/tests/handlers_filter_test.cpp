/*
 * Checks a direction filter's two conversions against worked values: a stick direction into a yaw,
 * and a run of drag deltas into a scaled position. The yaw tests need only a filter, because that
 * conversion works from its arguments and calls the virtual smoothing step just when asked to. The
 * drag tests also need a test world, because every delta is divided by the width of its screen.
 * Derived filters open up the inside: one replaces the smoothing step and counts its calls, the
 * other writes the accumulator directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Application.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/DirectionInputFilter.h"

namespace game {
namespace {

using engine::Vector2;

// The yaw is in degrees from 0 up to 360, so a direction to the left is expected as 270 and not as
// -90.
struct YawCase {
  Vector2 direction;
  float yaw;
};

class StickToYawTable : public ::testing::TestWithParam<YawCase> {};

TEST_P(StickToYawTable, GivesTheCompassAngleClockwiseFromUp) {
  DirectionInputFilter filter;
  const engine::Vector3 euler = filter.StickToYaw(GetParam().direction, false);
  EXPECT_EQ(euler.x, 0.f);
  EXPECT_EQ(euler.z, 0.f);
  EXPECT_NEAR(euler.y, GetParam().yaw, 1e-3f);
}

// The rows with x = 2 and x = -0.1 show that length does not matter, only the angle. A slope of
// 0.57735 is the tangent of 30 degrees, which leaves 60 degrees measured from up. The zero vector
// has no angle and the last row has a NaN component; both must give 0, so that no NaN reaches a
// rotation.
INSTANTIATE_TEST_SUITE_P(Directions, StickToYawTable,
                         ::testing::Values(YawCase{{1.f, 1.f}, 45.f}, YawCase{{1.f, -1.f}, 135.f},
                                           YawCase{{-1.f, -1.f}, 225.f}, YawCase{{-1.f, 1.f}, 315.f},
                                           YawCase{{0.f, 0.f}, 0.f}, YawCase{{0.f, 1.f}, 0.f},
                                           YawCase{{0.f, -0.5f}, 180.f}, YawCase{{2.f, 0.f}, 90.f},
                                           YawCase{{-0.1f, 0.f}, 270.f}, YawCase{{1.f, 0.57735f}, 60.f},
                                           YawCase{{-1.f, -0.57735f}, 240.f},
                                           YawCase{{std::nanf(""), 1.f}, 0.f}));

// A filter whose smoothing flips the value, to show that only the smoothed call uses it.
class FlippingFilter : public DirectionInputFilter {
 public:
  // Negating y turns up (yaw 0) into down (yaw 180), so a smoothed result cannot be mistaken for a
  // raw one.
  Vector2 Process(Vector2 value) override {
    ++calls;
    return {value.x, -value.y};
  }
  int calls = 0;
};

TEST(StickToYaw, SmoothedDirectionsGoThroughProcessFirst) {
  FlippingFilter filter;
  EXPECT_NEAR(filter.StickToYaw({0.f, 1.f}, false).y, 0.f, 1e-4f);
  EXPECT_EQ(filter.calls, 0);
  EXPECT_NEAR(filter.StickToYaw({0.f, 1.f}, true).y, 180.f, 1e-4f);  // Process flipped it
  EXPECT_EQ(filter.calls, 1);
}

class AccumulateDrag : public ::testing::Test {
 protected:
  engine::test::TestWorld world;  // 1920 x 1080 screen
  DirectionInputFilter filter;
};

TEST_F(AccumulateDrag, StartsAtTheMiddleBottomAfterReset) {
  // A zero delta reads the position without moving it. The result is the accumulator divided by
  // 0.1, so (0.5, 0.1) means that it starts at (0.05, 0.01).
  EXPECT_EQ(filter.AccumulateDrag({0.f, 0.f}), Vector2(0.5f, 0.1f));
  // Moves both axes by 500 / 1920, about 0.26, so that the reset has something to undo.
  filter.AccumulateDrag({500.f, 500.f});
  filter.Reset();
  EXPECT_EQ(filter.AccumulateDrag({0.f, 0.f}), Vector2(0.5f, 0.1f));
}

// Start and accumulator are raw values, before the division by 0.1; delta is in pixels.
struct DragCase {
  const char* name;
  Vector2 start;  // accumulator before the step
  Vector2 delta;
  Vector2 accumulator;  // after
};

class AccumulateDragTable : public AccumulateDrag, public ::testing::WithParamInterface<DragCase> {};

// A filter whose accumulator can be placed anywhere for a case.
class PlacedFilter : public DirectionInputFilter {
 public:
  void Place(Vector2 v) {
    accumulatorX_ = v.x;
    accumulatorY_ = v.y;
  }
};

// The range decides whether a step is taken, but does not clamp where it lands. From 0.09 a delta
// of 96 adds 96 / 1920 = 0.05 and ends at 0.14; the next step up is refused, while one down
// returns to 0.09. Zero still counts as inside, so one step below it is allowed.
TEST_P(AccumulateDragTable, StepsOnlyFromInsideTheRangeOrBackTowardsIt) {
  const DragCase& c = GetParam();
  PlacedFilter placed;
  placed.Place(c.start);
  const Vector2 result = placed.AccumulateDrag(c.delta);
  EXPECT_NEAR(placed.accumulatorX(), c.accumulator.x, 1e-6f) << c.name;
  EXPECT_NEAR(placed.accumulatorY(), c.accumulator.y, 1e-6f) << c.name;
  // The returned position is not clamped either: an accumulator of 0.14 comes back as 1.4.
  EXPECT_NEAR(result.x, c.accumulator.x / 0.1f, 1e-5f) << c.name;
  EXPECT_NEAR(result.y, c.accumulator.y / 0.1f, 1e-5f) << c.name;
}

// Both axes divide by the screen width (1920).
INSTANTIATE_TEST_SUITE_P(
    Steps, AccumulateDragTable,
    ::testing::Values(DragCase{"inside, both up", {0.05f, 0.01f}, {96.f, 19.2f}, {0.1f, 0.02f}},
                      DragCase{"past the top from inside", {0.09f, 0.f}, {96.f, 0.f}, {0.14f, 0.f}},
                      DragCase{"above the top, further up refused", {0.14f, 0.f}, {96.f, 0.f}, {0.14f, 0.f}},
                      DragCase{"above the top, down applies", {0.14f, 0.f}, {-96.f, 0.f}, {0.09f, 0.f}},
                      DragCase{"at zero, down applies once", {0.f, 0.f}, {-19.2f, 0.f}, {-0.01f, 0.f}},
                      DragCase{"below zero, further down refused", {-0.01f, -0.01f}, {-19.2f, -19.2f},
                               {-0.01f, -0.01f}},
                      DragCase{"below zero, up applies", {-0.01f, -0.01f}, {19.2f, 19.2f}, {0.f, 0.f}},
                      DragCase{"zero delta", {0.05f, 0.01f}, {0.f, 0.f}, {0.05f, 0.01f}},
                      DragCase{"not a number ignored", {0.05f, 0.01f}, {std::nanf(""), 0.f}, {0.05f, 0.01f}},
                      DragCase{"infinite ignored",
                               {0.05f, 0.01f},
                               {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()},
                               {0.05f, 0.01f}}),
    [](const auto& info) {
      std::string n = info.param.name;
      // Test names may hold only letters, digits and underscores, so "zero delta" becomes
      // "zero_delta".
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(AccumulateDrag, FollowsTheScreenWidth) {
  engine::Screen::SetResolution(960, 1080, true);
  EXPECT_NEAR(filter.AccumulateDrag({48.f, 0.f}).x, 1.f, 1e-5f);  // 0.05 + 48 / 960
  // The resolution is set through a static call, so the width the other tests count on is put
  // back. A failed EXPECT does not leave the test, so this line still runs.
  engine::Screen::SetResolution(1920, 1080, true);
}

}  // namespace
}  // namespace game
