/*
 * Checks the float and integer vector types: tolerant equality, length, products, angles, movement
 * towards a target, conversions, indexing and text. EXPECT_EQ on float vectors goes through their
 * own ==, so it accepts points up to about 1e-5 apart; Near gives a wider tolerance for results
 * that pass through trigonometry or many steps. The integer types compare whole numbers, and their
 * tests concentrate on division and rounding. Where a call is expected to log an error, a
 * LogCapture is created first and its count checked afterwards.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <unordered_set>

#include "engine/core/Debug.h"
#include "engine/core/StringFormat.h"
#include "engine/math/Vector.h"

namespace engine {
namespace {

::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a.ToString("F6") << " is not near " << b.ToString("F6");
}

TEST(VectorEquality, ToleranceIsOneHundredThousandth) {
  struct Case {
    Vector3 a, b;
    bool equal;
  };
  // The tolerance applies to the distance, not to single components. In the last row both
  // differences are 8e-6, below 1e-5, yet together they make 1.13e-5 and the vectors differ.
  const Case cases[] = {
      {{1, 2, 3}, {1, 2, 3}, true},
      {{1, 2, 3}, {1.000005f, 2, 3}, true},
      {{1, 2, 3}, {1.00002f, 2, 3}, false},
      {{0, 0, 0}, {6e-6f, 6e-6f, 0}, true},  // 8.5e-6 apart
      {{0, 0, 0}, {8e-6f, 8e-6f, 0}, false},  // 1.13e-5 apart
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.a.ToString("F6") << " vs " << c.b.ToString("F6");
    EXPECT_EQ(c.a != c.b, !c.equal);
  }
  EXPECT_TRUE(Vector2(1, 1) == Vector2(1.000005f, 1));
  EXPECT_FALSE(Vector2(1, 1) == Vector2(1.00002f, 1));
  EXPECT_TRUE(Vector4(1, 1, 1, 1) == Vector4(1, 1, 1, 1.000005f));
  EXPECT_FALSE(Vector4(1, 1, 1, 1) == Vector4(1, 1, 1, 1.00002f));
}

TEST(VectorLength, NormalizedIsZeroForTinyVectors) {
  // Below a length of about 1e-5 the direction is mostly rounding noise, so zero is returned
  // instead of a unit vector. 9e-6 lies just under the limit.
  EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
  EXPECT_EQ(Vector2(0, 9e-6f).normalized(), Vector2::zero());
  EXPECT_FLOAT_EQ(Vector3(3, 4, 12).normalized().magnitude(), 1.0f);
  EXPECT_FLOAT_EQ(Vector3(3, 4, 0).magnitude(), 5.0f);
  EXPECT_FLOAT_EQ(Vector3(3, 4, 0).sqrMagnitude(), 25.0f);
  Vector3 v(0, 0, -7);
  // The member function changes the vector in place, while normalized() and the static Normalize
  // return the result.
  v.Normalize();
  EXPECT_EQ(v, Vector3::back());
  EXPECT_EQ(Vector3::Normalize(Vector3(0, 2, 0)), Vector3::up());
}

TEST(VectorCross, IsLeftHandedWithYUp) {
  // The three axes follow each other in a cycle, right, up, forward. Swapping the arguments of a
  // cross product flips its sign, so the order of operands matters to callers.
  EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
  EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
  EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
}

TEST(VectorAngle, UnsignedAndSigned) {
  struct Case {
    Vector3 from, to, axis;
    float angle, signedAngle;
  };
  // The axis decides the sign: about up, forward to right is +90 and right to forward is -90.
  // Opposite vectors have a zero cross product and so no side of their own; they report +180. In
  // the last row the vectors are perpendicular, but the product of their lengths is 1e-17, too
  // small to divide by, so the angle is 0.
  const Case cases[] = {
      {Vector3::right(), Vector3::up(), Vector3::forward(), 90.0f, 90.0f},
      {Vector3::forward(), Vector3::right(), Vector3::up(), 90.0f, 90.0f},
      {Vector3::right(), Vector3::forward(), Vector3::up(), 90.0f, -90.0f},
      {Vector3::right(), Vector3::left(), Vector3::up(), 180.0f, 180.0f},
      {Vector3(1, 1, 0), Vector3(2, 2, 0), Vector3::up(), 0.0f, 0.0f},
      {Vector3(1e-9f, 0, 0), Vector3(0, 1e-8f, 0), Vector3::forward(), 0.0f, 0.0f},  // |a||b| < 1e-15
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-3f) << c.from << " " << c.to;
    EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-3f) << c.from << " " << c.to;
  }
  // The cosine of 0.001 radians differs from 1 by only 5e-7, a handful of float steps, so an angle
  // computed from a rounded cosine could miss this tolerance.
  EXPECT_NEAR(Vector3::Angle(Vector3(1, 0, 0), Vector3(1, 0.001f, 0)), 0.0573f, 1e-3f);  // small angles stay accurate
  // In two dimensions there is no axis to choose: counterclockwise, from right to up, is positive.
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90.0f, 1e-4f);
}

TEST(VectorOps, ProjectionReflectionClamp) {
  // The second vector need not have unit length: the dot is 4 * 2 = 8, divided by the squared
  // length 4 gives 2, and 2 * (0, 2, 0) is (0, 4, 0).
  EXPECT_EQ(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0));
  EXPECT_EQ(Vector3::Project(Vector3(3, 4, 5), Vector3::zero()), Vector3::zero());
  EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3::up()), Vector3(3, 0, 5));
  // A zero normal defines no plane, so the vector comes back whole, matching the zero projection
  // two lines up.
  EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3::zero()), Vector3(3, 4, 5));
  // Reflection subtracts twice the part along the normal: the dot is -1, so (1, -1, 0) + 2 * (0,
  // 1, 0) = (1, 1, 0).
  EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up()), Vector3(1, 1, 0));
  EXPECT_EQ(Vector2::Reflect(Vector2(1, -1), Vector2::up()), Vector2(1, 1));
  EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 10, 0), 2), Vector3(0, 2, 0));
  EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 1, 0), 2), Vector3(0, 1, 0));
  EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));
  EXPECT_EQ(Vector3::Min(Vector3(1, 5, 3), Vector3(2, 3, 4)), Vector3(1, 3, 3));
  EXPECT_EQ(Vector3::Max(Vector3(1, 5, 3), Vector3(2, 3, 4)), Vector3(2, 5, 4));
  EXPECT_EQ(Vector2::Perpendicular(Vector2(1, 0)), Vector2(0, 1));
  EXPECT_FLOAT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5.0f);
}

TEST(VectorOps, LerpAndMoveTowards) {
  EXPECT_EQ(Vector3::Lerp(Vector3::zero(), Vector3(10, 0, 0), 2.0f), Vector3(10, 0, 0));
  EXPECT_EQ(Vector3::LerpUnclamped(Vector3::zero(), Vector3(10, 0, 0), 2.0f), Vector3(20, 0, 0));
  EXPECT_EQ(Vector3::Lerp(Vector3::zero(), Vector3(10, 0, 0), -1.0f), Vector3::zero());
  struct Case {
    Vector3 current, target;
    float maxDelta;
    Vector3 expected;
  };
  // (3, 4, 0) is 5 away, so a step of 5 just arrives and 10 must not pass it. Equal points leave
  // no direction to divide by the length, and the row with -1 steps away from its target.
  const Case cases[] = {
      {Vector3::zero(), Vector3(10, 0, 0), 3, Vector3(3, 0, 0)},
      {Vector3::zero(), Vector3(3, 4, 0), 10, Vector3(3, 4, 0)},
      {Vector3::zero(), Vector3(3, 4, 0), 5, Vector3(3, 4, 0)},
      {Vector3::one(), Vector3::one(), 1, Vector3::one()},
      {Vector3::zero(), Vector3(0, 0, 2), -1, Vector3(0, 0, -1)},
  };
  for (const auto& c : cases) EXPECT_EQ(Vector3::MoveTowards(c.current, c.target, c.maxDelta), c.expected);
  EXPECT_EQ(Vector2::MoveTowards(Vector2::zero(), Vector2(0, 10), 4), Vector2(0, 4));
}

TEST(VectorSlerp, InterpolatesDirectionAndLength) {
  const Vector3 a(2, 0, 0), b(0, 0, 4);
  EXPECT_TRUE(Near(Vector3::Slerp(a, b, 0.0f), a));
  EXPECT_TRUE(Near(Vector3::Slerp(a, b, 1.0f), b));
  EXPECT_TRUE(Near(Vector3::Slerp(a, b, 3.0f), b));
  // Direction and length are blended separately: 45 degrees between the two and a length of (2 +
  // 4) / 2 = 3. A straight blend would give (1, 0, 2), only about 2.24 long.
  const Vector3 mid = Vector3::Slerp(a, b, 0.5f);
  EXPECT_NEAR(mid.magnitude(), 3.0f, 1e-4f);
  EXPECT_NEAR(Vector3::Angle(mid, a), 45.0f, 1e-3f);
  // Opposite directions still turn through a perpendicular.
  const Vector3 half = Vector3::Slerp(Vector3::right(), Vector3::left(), 0.5f);
  EXPECT_NEAR(half.magnitude(), 1.0f, 1e-4f);
  EXPECT_NEAR(Vector3::Angle(half, Vector3::right()), 90.0f, 1e-3f);
}

TEST(VectorRotateTowards, LimitsAngleAndLength) {
  // The third argument limits the turn in radians and the fourth the change in length: from length
  // 1 towards 3 by at most 0.5 gives 1.5, after a turn of 45 degrees.
  const Vector3 r = Vector3::RotateTowards(Vector3::right(), Vector3(0, 0, 3), Mathf::PI / 4, 0.5f);
  EXPECT_NEAR(Vector3::Angle(r, Vector3::right()), 45.0f, 1e-3f);
  EXPECT_NEAR(r.magnitude(), 1.5f, 1e-4f);
  EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::right(), Vector3(0, 0, 3), 10.0f, 10.0f), Vector3(0, 0, 3)));
  // Negative turns away, but never past the opposite direction.
  const Vector3 away = Vector3::RotateTowards(Vector3::right(), Vector3::forward(), -10.0f, 0.0f);
  EXPECT_TRUE(Near(away, Vector3::back()));
}

TEST(VectorSmoothDamp, ReachesTargetWithoutOvershoot) {
  Vector3 pos = Vector3::zero(), vel = Vector3::zero();
  const Vector3 target(5, -2, 8);
  float lastDist = Vector3::Distance(pos, target);
  for (int i = 0; i < 400; ++i) {
    pos = Vector3::SmoothDamp(pos, target, vel, 0.25f, Mathf::Infinity, 1.0f / 60.0f);
    const float dist = Vector3::Distance(pos, target);
    ASSERT_LE(dist, lastDist + 1e-6f) << "moved away at step " << i;
    // The dot with the path direction turns negative once pos is beyond the target. The distance
    // check alone would miss a jump from 0.5 before it to 0.3 behind it.
    ASSERT_GE(Vector3::Dot(target - Vector3::zero(), target - pos), -1e-4f) << "passed the target at step " << i;
    lastDist = dist;
  }
  EXPECT_TRUE(Near(pos, target, 1e-3f));
  Vector2 p2(0, 0), v2(0, 0);
  // At a speed limit of 0.5 the distance of about 1.41 takes nearly 3 seconds, and 400 steps of
  // 0.02 allow 8.
  for (int i = 0; i < 400; ++i) p2 = Vector2::SmoothDamp(p2, Vector2(1, 1), v2, 0.1f, 0.5f, 0.02f);
  EXPECT_NEAR(p2.x, 1.0f, 1e-3f);
}

TEST(VectorConversions, BetweenDimensions) {
  // The declared types do the testing: these lines compile only while the conversions stay
  // implicit. Missing components become 0, w included, and surplus ones are dropped.
  const Vector3 fromTwo = Vector2(1, 2);
  EXPECT_EQ(fromTwo, Vector3(1, 2, 0));
  const Vector2 fromThree = Vector3(1, 2, 3);
  EXPECT_EQ(fromThree, Vector2(1, 2));
  const Vector4 four = Vector3(1, 2, 3);
  EXPECT_EQ(four, Vector4(1, 2, 3, 0));
  const Vector3 back = Vector4(1, 2, 3, 4);
  EXPECT_EQ(back, Vector3(1, 2, 3));
  const Vector2 fromInt = Vector2Int(3, -4);
  EXPECT_EQ(fromInt, Vector2(3, -4));
  const Vector3 fromInt3 = Vector3Int(1, 2, 3);
  EXPECT_EQ(fromInt3, Vector3(1, 2, 3));
  EXPECT_EQ(static_cast<Vector3Int>(Vector2Int(1, 2)), Vector3Int(1, 2, 0));
}

TEST(VectorOps, ArithmeticAndIndexing) {
  Vector3 v(1, 2, 3);
  // Traced through: (2, 3, 4), doubled (4, 6, 8), less 8 in z (4, 6, 0), halved (2, 3, 0).
  v += Vector3(1, 1, 1);
  v *= 2;
  v -= Vector3(0, 0, 8);
  v /= 2;
  EXPECT_EQ(v, Vector3(2, 3, 0));
  EXPECT_EQ(-v, Vector3(-2, -3, 0));
  EXPECT_EQ(2.0f * v, v * 2.0f);
  EXPECT_EQ(Vector2(2, 3) * Vector2(4, 5), Vector2(8, 15));
  EXPECT_EQ(v[0], 2.0f);
  v[2] = 7;
  EXPECT_EQ(v.z, 7.0f);
  // A bad index is logged, reads 0 and writes nowhere.
  LogCapture log;
  EXPECT_EQ(v[3], 0.0f);
  v[-1] = 99;
  EXPECT_EQ(v, Vector3(2, 3, 7));
  EXPECT_EQ(log.Count(LogType::Error), 2);
  EXPECT_TRUE(log.Contains("Vector3 index out of range: 3"));
}

TEST(VectorText, PrintsLikeTheEngine) {
  struct Case {
    std::string text, expected;
  };
  // A value that rounds to zero loses its minus sign. 0.005f and 2.675f are stored slightly below
  // those decimals, so printf would give 0.00 and 2.67; the expected 0.01 and 2.68 require
  // rounding halves up from the short decimal form.
  const Case cases[] = {
      {Vector3(1, 2, 3).ToString(), "(1.00, 2.00, 3.00)"},
      {Vector3(-0.001f, 0.005f, 2.675f).ToString(), "(0.00, 0.01, 2.68)"},
      {Vector3(1.23456f, 0, -1).ToString("F3"), "(1.235, 0.000, -1.000)"},
      {Vector2(0.5f, -99.999f).ToString(), "(0.50, -100.00)"},
      {Vector4(1, 2, 3, 4).ToString("F1"), "(1.0, 2.0, 3.0, 4.0)"},
      {Vector2Int(1, -2).ToString(), "(1, -2)"},
      {Vector3Int(1, 2, 3).ToString(), "(1, 2, 3)"},
      {Vector3(Mathf::Infinity, 0, 0).ToString(), "(Infinity, 0.00, 0.00)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
  // A format after the colon is applied to the components of the vector, and an argument may be
  // used more than once with different formats.
  EXPECT_EQ(StringFormat("at {0} / {0:F1} / {1}", Vector3(1, 2, 3), Vector2Int(7, 8)),
            "at (1.00, 2.00, 3.00) / (1.0, 2.0, 3.0) / (7, 8)");
  EXPECT_EQ(Vector2(1.5f, 2).ToString("0.0"), "(1.5, 2.0)");
  std::ostringstream os;
  os << Vector3(0, 1, 0) << " " << Vector2Int(4, 5);
  EXPECT_EQ(os.str(), "(0.00, 1.00, 0.00) (4, 5)");
}

TEST(VectorInt, ArithmeticRoundingAndDistance) {
  EXPECT_EQ(Vector2Int(1, 2) + Vector2Int(3, 4), Vector2Int(4, 6));
  EXPECT_EQ(Vector2Int(1, 2) - Vector2Int(3, 4), Vector2Int(-2, -2));
  EXPECT_EQ(Vector2Int(1, 2) * 3, Vector2Int(3, 6));
  EXPECT_EQ(Vector3Int(1, 2, 3) * Vector3Int(2, 2, 2), Vector3Int(2, 4, 6));
  // Integer division cuts towards zero, so -7 / 2 is -3, not -4.
  EXPECT_EQ(Vector3Int(7, -7, 8) / 2, Vector3Int(3, -3, 4));
  {
    LogCapture log;
    // Integer division by zero is undefined and stops the program on many processors, so the
    // divisor is checked first. The whole vector counts as one error, not one per component.
    EXPECT_EQ(Vector3Int(7, 7, 7) / 0, Vector3Int::zero());  // logged, no trap
    EXPECT_EQ(log.Count(LogType::Error), 1);
  }
  // The true quotient 2147483648 does not fit in an int, and the plain division is undefined, so
  // this case needs its own path. The result stays at INT_MIN while the other component is negated
  // as usual.
  EXPECT_EQ(Vector2Int(INT_MIN, 4) / -1, Vector2Int(INT_MIN, -4));
  EXPECT_FLOAT_EQ(Vector2Int(3, 4).magnitude(), 5.0f);
  EXPECT_EQ(Vector2Int(3, 4).sqrMagnitude(), 25);
  EXPECT_FLOAT_EQ(Vector3Int::Distance(Vector3Int(1, 1, 1), Vector3Int(1, 4, 5)), 5.0f);
  // Halves go to the even neighbour, as in Mathf::RoundToInt.
  EXPECT_EQ(Vector2Int::RoundToInt(Vector2(2.5f, 3.5f)), Vector2Int(2, 4));
  EXPECT_EQ(Vector2Int::FloorToInt(Vector2(-0.5f, 1.9f)), Vector2Int(-1, 1));
  EXPECT_EQ(Vector3Int::CeilToInt(Vector3(-0.5f, 1.1f, 2.0f)), Vector3Int(0, 2, 2));
  EXPECT_EQ(Vector3Int::up() + Vector3Int::forward() + Vector3Int::left(), Vector3Int(-1, 1, 1));
  Vector2Int c(10, -10);
  // Clamp works in place and on each axis alone: 10 is cut to 5 and -10 raised to 0.
  c.Clamp(Vector2Int(0, 0), Vector2Int(5, 5));
  EXPECT_EQ(c, Vector2Int(5, 0));
  // The repeated (1, 2) must collapse, which needs equal vectors to have equal hashes; (2, 1) has
  // the same numbers in another order and stays separate.
  std::unordered_set<Vector2Int> cells{{1, 2}, {2, 1}, {1, 2}};
  EXPECT_EQ(cells.size(), 2u);
}

}  // namespace
}  // namespace engine
