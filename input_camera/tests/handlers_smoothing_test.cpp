/*
 * Checks a filter that takes its first input unchanged and then eases later ones towards their
 * target over time. The fixture fixes the frame rate but runs few frames itself: successive
 * Process calls reuse the same delta time, so counting calls stands for elapsed time. The aim
 * accumulators are separate state in the same filter, and Reset touches them alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/SmoothedAxisValue.h"

namespace game {
namespace {

using engine::Vector2;

// Frames of 10 ms, so 0.09 s is nine steps.
class Smoothing : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::set_targetFrameRate(100);
    // The new rate shows in deltaTime only after a frame has run, and the step counts below depend
    // on it.
    world.Frames(1);
    ASSERT_NEAR(engine::Time::deltaTime(), 0.01f, 1e-6f);
  }
  void TearDown() override { engine::Application::set_targetFrameRate(60); }

  engine::test::TestWorld world;
  SmoothedAxisValue filter;
};

TEST_F(Smoothing, TheFirstValueIsTakenAsItIs) {
  EXPECT_FALSE(filter.hasValue());
  EXPECT_EQ(filter.Process({0.3f, -0.7f}), Vector2(0.3f, -0.7f));
  EXPECT_TRUE(filter.hasValue());
}

TEST_F(Smoothing, CoversAboutSixtyPercentOfAStepInTheSmoothTime) {
  filter.Process(Vector2::zero());
  Vector2 v;
  float last = 0.f;
  for (int i = 0; i < 9; ++i) {
    v = filter.Process({1.f, 0.f});
    EXPECT_GT(v.x, last);  // moves towards the target every step, never past it
    EXPECT_LT(v.x, 1.f);
    last = v.x;
  }
  EXPECT_NEAR(v.x, 0.6f, 0.05f);
  EXPECT_FLOAT_EQ(v.y, 0.f);
  for (int i = 0; i < 200; ++i) v = filter.Process({1.f, 0.f});
  EXPECT_NEAR(v.x, 1.f, 1e-3f);
}

TEST_F(Smoothing, ResetMovesTheAimAccumulatorsOnly) {
  filter.Process(Vector2::zero());
  const Vector2 moving = filter.Process({1.f, 0.f});
  filter.AccumulateDrag({500.f, 500.f});
  filter.Reset();
  EXPECT_FLOAT_EQ(filter.accumulatorX(), 0.05f);
  EXPECT_FLOAT_EQ(filter.accumulatorY(), 0.01f);
  EXPECT_EQ(filter.currentValue(), moving);
  EXPECT_NE(filter.velocity(), Vector2::zero());
  const Vector2 next = filter.Process({1.f, 0.f});
  EXPECT_GT(next.x, moving.x);  // still smoothing, not a new first value
  EXPECT_LT(next.x, 1.f);
}

TEST_F(Smoothing, StartsTheAimWhereThePlainFilterDoes) {
  EXPECT_EQ(filter.AccumulateDrag(Vector2::zero()), Vector2(0.5f, 0.1f));
}

TEST_F(Smoothing, SmoothedYawFollowsTheProcessedValue) {
  filter.Process({1.f, 0.f});
  // A yaw strictly between 0 and 90 comes from blending the stored (1, 0) with the new (0, 1), not
  // from either alone.
  const engine::Vector3 smoothed = filter.StickToYaw({0.f, 1.f}, true);
  EXPECT_GT(smoothed.y, 0.f);
  EXPECT_LT(smoothed.y, 90.f);
}

TEST_F(Smoothing, APausedFrameHoldsAndABadValueLeavesTheStateAlone) {
  filter.Process(Vector2::zero());
  engine::Time::set_timeScale(0.f);
  world.Frames(1);
  // With no time passing the filter returns the held zero, not the new (1, 1).
  EXPECT_EQ(filter.Process({1.f, 1.f}), Vector2::zero());
  engine::Time::set_timeScale(1.f);
  world.Frames(1);
  const float nan = std::nanf("");
  // The caller gets the NaN back, but storing it would spoil every later blend.
  EXPECT_TRUE(std::isnan(filter.Process({nan, 0.f}).x));
  EXPECT_EQ(filter.currentValue(), Vector2::zero());
  EXPECT_GT(filter.Process({1.f, 0.f}).x, 0.f);
}

}  // namespace
}  // namespace game
