/*
 * Pins down the scalar helpers of Mathf: rounding, tolerant comparison, damping, angle wrapping,
 * interpolation, powers of two, noise and colour curves. Most tests walk a local table of inputs
 * and expected results and stream the input into the assertion, so a failure names its row. Exact
 * comparison is used where a result must match to the bit, a tolerance where rounding error is
 * expected. The damping tests are different: they feed position and velocity back into the same
 * call step after step and check the whole path. No state is shared between tests.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <type_traits>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

struct RoundCase {
  float in;
  float round;
  int roundToInt;
};

TEST(MathfRound, HalfToEven) {
  // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. The rows at 2.4999 and 2.5001 show
  // that only exact halves are treated this way. At 16777216 (2^24) a float has no fraction left,
  // so the value must come back unchanged.
  const RoundCase cases[] = {
      {0.5f, 0.0f, 0},   {1.5f, 2.0f, 2},   {2.5f, 2.0f, 2},     {3.5f, 4.0f, 4},     {-0.5f, 0.0f, 0},
      {-1.5f, -2.0f, -2}, {-2.5f, -2.0f, -2}, {2.4999f, 2.0f, 2}, {2.5001f, 3.0f, 3}, {-2.5001f, -3.0f, -3},
      {7.0f, 7.0f, 7},   {16777216.0f, 16777216.0f, 16777216},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Mathf::Round(c.in), c.round) << c.in;
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.roundToInt) << c.in;
  }
}

TEST(MathfRound, FloorAndCeilToInt) {
  struct Case {
    float in;
    int floor, ceil;
  };
  // -1.2 tells flooring from truncation: a plain cast would give -1 for both columns, while floor
  // must give -2.
  const Case cases[] = {{1.7f, 1, 2}, {-1.2f, -2, -1}, {-0.0f, 0, 0}, {3.0f, 3, 3}, {-3.0f, -3, -3}};
  for (const auto& c : cases) {
    EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
    EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
  }
}

TEST(MathfRound, ConversionsSaturateInsteadOfOverflowing) {
  // Casting an out-of-range float or a NaN to int is undefined behaviour in C++, so the helpers
  // have to clamp before converting. NaN has no nearest end to clamp to and is fixed at 0.
  EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
  EXPECT_EQ(Mathf::FloorToInt(-1e20f), INT_MIN);
  EXPECT_EQ(Mathf::CeilToInt(Mathf::Infinity), INT_MAX);
  EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
}

TEST(MathfApproximately, UsesRelativeToleranceWithDenormalFloor) {
  struct Case {
    float a, b;
    bool equal;
  };
  // The tolerance grows with the operands: at 1e6 a gap of 0.5 is equal and 2 is not, while at 1 a
  // gap of 1e-5 is already too much. Next to 0 a relative tolerance shrinks to nothing, so a fixed
  // floor takes over, somewhere between 1e-44 and 1e-40.
  const Case cases[] = {
      {1.0f, 1.0f + 1e-7f, true},     {1.0f, 1.00001f, false}, {0.0f, Mathf::Epsilon, true},
      {0.0f, 1e-44f, true},           {0.0f, 1e-40f, false},   {1e6f, 1e6f + 0.5f, true},
      {1e6f, 1e6f + 2.0f, false},     {-5.0f, -5.0f, true},    {0.0f, -0.0f, true},
  };
  for (const auto& c : cases) EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
  EXPECT_EQ(Mathf::Epsilon, 1.401298e-45f);
}

TEST(MathfSmoothDamp, ConvergesWithoutOvershoot) {
  struct Case {
    float from, to, smoothTime, dt;
  };
  const Case cases[] = {{0.0f, 10.0f, 0.3f, 1.0f / 60.0f}, {10.0f, -4.0f, 0.1f, 1.0f / 30.0f},
                        {0.0f, 1.0f, 0.05f, 1.0f},  // a step far longer than the smoothing time
                        {5.0f, 5.0f, 0.2f, 0.02f}};
  for (const auto& c : cases) {
    float x = c.from, v = 0.0f;
    // Multiplying by the direction lets one pair of checks serve rising and falling rows. For 10
    // to -4, dir is -1 and x = 3 gives (3 + 4) * -1 = -7, still short of the target. The 5 to 5
    // row gets dir 1, since Sign(0) is 1.
    const float dir = Mathf::Sign(c.to - c.from);
    float prev = x;
    for (int i = 0; i < 600; ++i) {
      // v carries the speed from one step to the next, so the same variable must go back in; a
      // fresh zero would restart the motion from rest on each step.
      x = Mathf::SmoothDamp(x, c.to, v, c.smoothTime, Mathf::Infinity, c.dt);
      ASSERT_LE((x - c.to) * dir, 1e-6f) << "overshoot at step " << i;
      ASSERT_GE((x - prev) * dir, -1e-6f) << "moved backwards at step " << i;
      prev = x;
    }
    EXPECT_NEAR(x, c.to, 1e-3f);
  }
}

TEST(MathfSmoothDamp, RespectsMaxSpeedAndZeroDeltaTime) {
  float x = 0.0f, v = 0.0f;
  const float dt = 0.1f, maxSpeed = 2.0f;
  for (int i = 0; i < 10; ++i) {
    const float next = Mathf::SmoothDamp(x, 100.0f, v, 0.5f, maxSpeed, dt);
    // The limit allows 2 * 0.1 = 0.2 per step, and the factor 1.01 leaves room for rounding. The
    // target is 100 away so that the speed limit, not the arrival, decides the step.
    EXPECT_LE(next - x, maxSpeed * dt * 1.01f);
    x = next;
  }
  // With no time passed, neither position nor velocity may change, and nothing may be divided by
  // the zero step. Starting from 3 rather than 0 makes an accidental reset of the velocity
  // visible.
  v = 3.0f;
  EXPECT_EQ(Mathf::SmoothDamp(1.0f, 5.0f, v, 0.3f, Mathf::Infinity, 0.0f), 1.0f);
  EXPECT_EQ(v, 3.0f);
}

TEST(MathfSmoothDamp, AngleTakesTheShortWayRound) {
  float a = 350.0f, v = 0.0f;
  for (int i = 0; i < 300; ++i) a = Mathf::SmoothDampAngle(a, 10.0f, v, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
  // The short way from 350 to 10 is +20, and the result is not wrapped back, so it settles at 370.
  EXPECT_NEAR(a, 370.0f, 1e-2f);
}

TEST(MathfMoveTowards, StepsByAtMostMaxDelta) {
  struct Case {
    float current, target, maxDelta, expected;
  };
  // A large step lands on the target instead of passing it, and a negative step moves away: 0
  // towards 10 by -1 gives -1.
  const Case cases[] = {{0, 10, 3, 3}, {0, 10, 20, 10}, {10, 0, 3, 7}, {5, 5, 1, 5}, {0, 10, -1, -1}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.expected) << c.current << "->" << c.target;
  // The difference is +20, so a step of 5 gives 355. A step of 50 covers it all and returns the
  // target as it was passed, 10 and not 370.
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
}

TEST(MathfAngles, DeltaAngleIsShortestSignedDifference) {
  struct Case {
    float current, target, expected;
  };
  // Differences are folded into half a turn either way: 270 becomes 270 - 360 = -90, and -340
  // becomes 20. The tie at exactly half a turn comes out as +180.
  const Case cases[] = {{0, 90, 90},   {0, 270, -90},  {350, 10, 20}, {10, 350, -20},
                        {0, 180, 180}, {720, 0, 0},    {0, 540, 180}, {-45, 45, 90}};
  for (const auto& c : cases)
    EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4f) << c.current << "->" << c.target;
  // 350 + 20 * 0.5 = 360, again without wrapping to 0. The factor 2 in the next check is clamped
  // to 1.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(0.0f, 90.0f, 2.0f), 90.0f);
}

TEST(MathfWrap, RepeatAndPingPong) {
  struct Case {
    float t, length, repeat, pingPong;
  };
  // Repeat stays non-negative for negative input: -1 with length 3 gives 2, where std::fmod would
  // give -1. PingPong has a period of twice the length, so 3 with length 2.5 has turned back to 2.
  // At t equal to length, Repeat is already 0 while PingPong is at its peak.
  const Case cases[] = {{3.0f, 2.5f, 0.5f, 2.0f}, {-1.0f, 3.0f, 2.0f, 1.0f}, {5.0f, 5.0f, 0.0f, 5.0f},
                        {1.0f, 2.0f, 1.0f, 1.0f}, {4.0f, 2.0f, 0.0f, 0.0f},  {7.0f, 2.0f, 1.0f, 1.0f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f) << c.t << " " << c.length;
    EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f) << c.t << " " << c.length;
  }
  EXPECT_EQ(Mathf::Repeat(3.0f, 0.0f), 0.0f);  // documented safe result instead of NaN
}

TEST(MathfBasics, InterpolationAndSign) {
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 30), 1.0f);
  // An empty range would compute 0 / 0, so the result is fixed at 0 instead of NaN.
  EXPECT_EQ(Mathf::InverseLerp(3, 3, 3), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, -1.0f), 0.0f);
  EXPECT_FLOAT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1.0f);
  EXPECT_EQ(Mathf::Max({3, 9, 2}), 9);
  EXPECT_EQ(Mathf::Max(std::initializer_list<int>{}), 0);
  EXPECT_FLOAT_EQ(Mathf::Log(8.0f, 2.0f), 3.0f);
}

TEST(MathfBasics, MixedArgumentsResolveLikeTheEngine) {
  // These are checked at compile time, so a regression stops the build. Mixed int and float
  // arguments must yield float, since an int result would cut 0.5 to 0, while all-int calls stay
  // int.
  static_assert(std::is_same_v<decltype(Mathf::Clamp(0.5f, 0, 1)), float>);
  static_assert(std::is_same_v<decltype(Mathf::Max(1, 2.5f)), float>);
  static_assert(std::is_same_v<decltype(Mathf::Clamp(5, 0, 3)), int>);
  EXPECT_FLOAT_EQ(Mathf::Clamp(1.5f, 0, 1), 1.0f);
  EXPECT_FLOAT_EQ(Mathf::Max(1, 2.5f), 2.5f);
  EXPECT_EQ(Mathf::Min(7, static_cast<short>(3)), 3);
}

TEST(MathfPowers, PowerOfTwoHelpers) {
  struct Case {
    int v;
    bool isPow;
    int next, closest;
  };
  // 5 is nearer to 4, but 6 is equally far from 4 and 8 and goes up. Zero and negative values are
  // not powers and map to 0. 1 << 30 is the largest power of two an int holds, so it must return
  // itself without shifting further.
  const Case cases[] = {{0, false, 0, 0},   {1, true, 1, 1},       {3, false, 4, 4},      {5, false, 8, 4},
                        {6, false, 8, 8},   {64, true, 64, 64},    {100, false, 128, 128}, {-4, false, 0, 0},
                        {1 << 30, true, 1 << 30, 1 << 30}};
  for (const auto& c : cases) {
    EXPECT_EQ(Mathf::IsPowerOfTwo(c.v), c.isPow) << c.v;
    EXPECT_EQ(Mathf::NextPowerOfTwo(c.v), c.next) << c.v;
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.v), c.closest) << c.v;
  }
}

TEST(MathfPerlin, SmoothBoundedAndDeterministic) {
  // The extremes start at the wrong ends of the range so that the first sample replaces both.
  float minV = 1.0f, maxV = 0.0f;
  for (int i = 0; i < 200; ++i) {
    for (int j = 0; j < 50; ++j) {
      // The offsets make the grid cover negative and positive coordinates: x runs from -11 to
      // about 23.4 and y from -3 to about 11.3.
      const float x = i * 0.173f - 11.0f, y = j * 0.291f - 3.0f;
      const float n = Mathf::PerlinNoise(x, y);
      ASSERT_GE(n, 0.0f);
      ASSERT_LE(n, 1.0f);
      EXPECT_EQ(n, Mathf::PerlinNoise(x, y));
      EXPECT_LT(std::fabs(Mathf::PerlinNoise(x + 1e-3f, y) - n), 0.01f) << "not continuous at " << x << "," << y;
      minV = Mathf::Min(minV, n);
      maxV = Mathf::Max(maxV, n);
    }
  }
  EXPECT_GT(maxV - minV, 0.4f);  // actually varies
  EXPECT_EQ(Mathf::PerlinNoise(std::nanf(""), 1.0f), 0.5f);
}

TEST(MathfColourSpace, GammaRoundTrip) {
  for (float v : {0.0f, 0.02f, 0.2f, 0.5f, 0.9f, 1.0f})
    EXPECT_NEAR(Mathf::LinearToGammaSpace(Mathf::GammaToLinearSpace(v)), v, 1e-5f) << v;
  // The round trip alone would pass for any pair of inverse curves, so one value fixes the sRGB
  // curve: ((0.5 + 0.055) / 1.055)^2.4 = 0.21404. A plain 2.2 power would give about 0.2176.
  EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.214041f, 1e-5f);
}

}  // namespace
}  // namespace engine
