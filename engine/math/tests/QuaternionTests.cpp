/*
 * Checks rotations built from Euler angles, axis and angle, look directions and vector pairs, and
 * the ways of blending between them. Since q and -q turn vectors alike, and different Euler
 * triples can describe one rotation, results are mostly compared by their effect: SameRotation
 * measures the angle between two quaternions, and Near compares rotated vectors. Plain == is kept
 * for cases where the sign is known to agree. The expected vectors also fix the axis convention
 * and the order in which the three Euler turns are applied.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/math/Quaternion.h"

namespace engine {
namespace {

::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a.ToString("F6") << " is not near " << b.ToString("F6");
}

// Same rotation (q and -q count as the same).
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float maxDegrees = 1e-2f) {
  // Dropping the sign makes q and -q equal. The comparison is strict, because the angle grows with
  // the square root of the shortfall: a dot of 1 - 1e-8 is already about 0.016 degrees.
  const double dot = std::fabs(static_cast<double>(Quaternion::Dot(a, b)));
  // The dot of two unit quaternions is the cosine of half the angle between them, hence the factor
  // 2. Rounding can push it slightly above 1, where std::acos would return NaN, so it is capped
  // first.
  const double angle = 2.0 * std::acos(dot > 1.0 ? 1.0 : dot) * 180.0 / 3.14159265358979;
  if (angle <= maxDegrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " and " << b << " differ by " << angle << " degrees";
}

struct EulerCase {
  Vector3 in;
  Vector3 expected;  // what eulerAngles gives back
};

TEST(QuaternionEuler, RoundTripsIntoZeroTo360) {
  // The expected column holds the canonical angles, not the input: -30 becomes 330 and 735 becomes
  // 15. A pitch of 120 equals a pitch of 180 - 120 = 60 with yaw and roll both turned by 180. The
  // rows at 89 and -89.5 lie close to vertical and must still return their own yaw and roll.
  const EulerCase cases[] = {
      {{30, 45, 60}, {30, 45, 60}},
      {{10, 200, 350}, {10, 200, 350}},
      {{0, 0, 0}, {0, 0, 0}},
      {{-30, -45, -60}, {330, 315, 300}},
      {{120, 0, 0}, {60, 180, 180}},  // pitch past vertical is folded back
      {{89, 10, 20}, {89, 10, 20}},
      {{0, 720 + 15, 0}, {0, 15, 0}},
      {{-89.5f, 270, 5}, {270.5f, 270, 5}},
  };
  for (const auto& c : cases) {
    const Quaternion q = Quaternion::Euler(c.in);
    const Vector3 e = q.eulerAngles();
    EXPECT_TRUE(Near(e, c.expected, 2e-3f)) << "Euler" << c.in;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      // The upper end is excluded on purpose: adding 360 to a tiny negative angle such as -1e-6
      // rounds to exactly 360 in float, and that has to come back as 0.
      EXPECT_LT(e[i], 360.0f);
    }
    // Whatever triple was chosen, feeding it back must rebuild the rotation it came from.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q)) << "Euler" << c.in;
  }
}

TEST(QuaternionEuler, GimbalLockStillRebuildsTheRotation) {
  // At a pitch of 90 or -90 (also written 270), yaw and roll turn about the same line, so only
  // their combination can be recovered. That is why the rebuilt rotation is compared and not the
  // angles. 89.9999 tests the approach to that point.
  const Vector3 locked[] = {{90, 30, 0}, {90, 30, 40}, {-90, 10, 80}, {270, 200, 10}, {89.9999f, 45, 45}};
  for (const Vector3& in : locked) {
    const Quaternion q = Quaternion::Euler(in);
    EXPECT_TRUE(SameRotation(Quaternion::Euler(q.eulerAngles()), q, 0.05f)) << "Euler" << in << " -> " << q.eulerAngles();
  }
  const Vector3 e = Quaternion::Euler(90, 30, 40).eulerAngles();
  // Pitch is still well defined in this position, so it alone can be checked as a number.
  EXPECT_NEAR(e.x, 90.0f, 1e-2f);
}

TEST(QuaternionEuler, AppliesZThenXThenY) {
  const Vector3 e(30, 50, 70);
  // A product of quaternions applies its rightmost factor first, so this reads as z, then x, then
  // y.
  const Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up()) * Quaternion::AngleAxis(e.x, Vector3::right()) *
                              Quaternion::AngleAxis(e.z, Vector3::forward());
  EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed, 1e-3f));

  struct Case {
    Vector3 euler, v, expected;
  };
  // Rows with a single angle fix the direction of each turn, and rows with two can fix the order.
  // In the last one roll takes right to up, then pitch takes up to forward; with pitch first,
  // right would stay put and end as up.
  const Case cases[] = {
      {{0, 90, 0}, Vector3::forward(), Vector3::right()},
      {{90, 0, 0}, Vector3::forward(), Vector3::down()},
      {{0, 0, 90}, Vector3::right(), Vector3::up()},
      {{90, 90, 0}, Vector3::forward(), Vector3::down()},
      {{0, 90, 90}, Vector3::up(), Vector3::forward()},  // Y before Z would give left
      {{90, 0, 90}, Vector3::right(), Vector3::forward()},
  };
  for (const auto& c : cases) EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.v, c.expected)) << "Euler" << c.euler;
}

TEST(QuaternionRotate, KnownAxes) {
  struct Case {
    float angle;
    Vector3 axis, v, expected;
  };
  // The 120 degree turn about (1, 1, 1) cycles the axes, x to y to z, which exercises all
  // components at once. The row with axis (0, 5, 0) must also keep the length 2 of the rotated
  // vector.
  const Case cases[] = {
      {90, Vector3::up(), Vector3::forward(), Vector3::right()},
      {90, Vector3::right(), Vector3::forward(), Vector3::down()},
      {90, Vector3::forward(), Vector3::right(), Vector3::up()},
      {180, Vector3::up(), Vector3::right(), Vector3::left()},
      {-90, Vector3::up(), Vector3::forward(), Vector3::left()},
      {120, Vector3(1, 1, 1), Vector3::right(), Vector3::up()},
      {90, Vector3(0, 5, 0), Vector3(2, 0, 0), Vector3(0, 0, -2)},  // axis need not be unit
      {45, Vector3::zero(), Vector3(1, 2, 3), Vector3(1, 2, 3)},    // zero axis: identity
  };
  for (const auto& c : cases)
    EXPECT_TRUE(Near(Quaternion::AngleAxis(c.angle, c.axis) * c.v, c.expected)) << c.angle << " about " << c.axis;
}

TEST(QuaternionAngleAxis, ToAngleAxisRoundTrip) {
  float angle = 0;
  Vector3 axis;
  Quaternion::AngleAxis(73.0f, Vector3(1, 2, 3)).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 73.0f, 1e-3f);
  // The axis comes back with unit length, not as it was passed in.
  EXPECT_TRUE(Near(axis, Vector3(1, 2, 3).normalized()));
  Quaternion::identity().ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0.0f);
  // An identity rotation has no axis, and dividing by the sine of its half angle would divide by
  // zero, so right is the agreed answer.
  EXPECT_EQ(axis, Vector3::right());
}

TEST(QuaternionLook, LookRotation) {
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward()), Quaternion::identity()));
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::right()).eulerAngles(), Vector3(0, 90, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity()));

  struct Case {
    Vector3 forward, up;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}},  {{0, 1, 0}, {0, 0, -1}}, {{3, -2, 5}, {0, 1, 0}},
      {{0, 0, 1}, {1, 1, 0}},  {{-1, 0, -1}, {0, 1, 0}}, {{0, -1, 0}, {0, 1, 0}},  // up parallel to forward
  };
  for (const auto& c : cases) {
    const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-5f);
    EXPECT_TRUE(Near(q * Vector3::forward(), c.forward.normalized())) << c.forward;
    // The up argument is only a hint. The real up is the part of it perpendicular to forward,
    // because the result's up axis must stay at right angles to its forward axis.
    const Vector3 expectedUp = Vector3::ProjectOnPlane(c.up, c.forward).normalized();
    // When up is parallel to forward, nothing is left of the hint and the roll about forward is
    // open, so only the forward axis is checked for that row.
    if (expectedUp != Vector3::zero()) {
      EXPECT_TRUE(Near(q * Vector3::up(), expectedUp)) << c.forward << " up " << c.up;
    }
  }
}

TEST(QuaternionLook, FromToRotation) {
  struct Case {
    Vector3 from, to;
  };
  // For opposite vectors the cross product is zero and gives no axis, so some perpendicular has to
  // be picked. The loop checks only where the vector ends up, which leaves that choice free.
  const Case cases[] = {
      {Vector3::right(), Vector3::up()},  {Vector3::forward(), Vector3::back()}, {Vector3(1, 2, 3), Vector3(-2, 0.5f, 1)},
      {Vector3::up(), Vector3::up()},     {Vector3(0, 0, 2), Vector3(0, 0, -5)}, {Vector3::right(), Vector3::left()},
  };
  for (const auto& c : cases) {
    const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    // A rotation cannot change length, so (0, 0, 2) and (0, 0, -5) are compared by direction.
    EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized())) << c.from << " -> " << c.to;
  }
  EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3::right(), Vector3::up()).eulerAngles(), Vector3(0, 0, 90)));
  EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity()));
}

TEST(QuaternionInterpolation, SlerpEndpointsAndMidpoint) {
  const Quaternion a = Quaternion::Euler(10, 20, 30), b = Quaternion::Euler(-40, 100, 5);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.0f), a, 1e-3f));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1.0f), b, 1e-3f));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 5.0f), b, 1e-3f));   // clamped
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1.0f), a, 1e-3f));  // clamped
  const float total = Quaternion::Angle(a, b);
  const Quaternion mid = Quaternion::Slerp(a, b, 0.5f);
  // Half way must be half the angle from both ends, which also places the midpoint on the arc
  // between them.
  EXPECT_NEAR(Quaternion::Angle(a, mid), total / 2, 1e-2f);
  EXPECT_NEAR(Quaternion::Angle(mid, b), total / 2, 1e-2f);
  // The sign of b does not matter: the short arc is taken.
  const Quaternion negB(-b.x, -b.y, -b.z, -b.w);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negB, 0.5f), mid, 1e-3f));
  // Unclamped keeps turning.
  const Quaternion q0 = Quaternion::identity(), q1 = Quaternion::AngleAxis(40, Vector3::up());
  EXPECT_NEAR(Quaternion::Angle(q0, Quaternion::SlerpUnclamped(q0, q1, 2.0f)), 80.0f, 1e-2f);
  const Quaternion lerped = Quaternion::Lerp(q0, q1, 0.5f);
  // Blending components cuts across the arc: half way between these two the raw length is cos(10
  // degrees), about 0.985, so Lerp has to normalise its result.
  EXPECT_NEAR(Quaternion::Dot(lerped, lerped), 1.0f, 1e-5f);
  EXPECT_NEAR(Quaternion::Angle(q0, lerped), 20.0f, 1e-2f);
}

TEST(QuaternionInterpolation, RotateTowardsStepsByDegrees) {
  const Quaternion from = Quaternion::identity(), to = Quaternion::AngleAxis(90, Vector3::up());
  EXPECT_NEAR(Quaternion::Angle(from, Quaternion::RotateTowards(from, to, 30)), 30.0f, 1e-2f);
  EXPECT_TRUE(Quaternion::RotateTowards(from, to, 100) == to);
  EXPECT_NEAR(Quaternion::Angle(from, to), 90.0f, 1e-3f);
}

// Turning by a step: the angle moved is the step (or all of it when the step reaches), the rest is
// left, the short way round whatever the sign of the target, for small and large steps alike.
TEST(QuaternionInterpolation, RotateTowardsMovesByTheStepAlongTheShortArc) {
  struct Case {
    Quaternion from, to;
    float step;
  };
  const Quaternion a = Quaternion::Euler(10, 20, 30), b = Quaternion::Euler(-40, 100, 5);
  const Quaternion yaw170 = Quaternion::AngleAxis(170, Vector3::up());
  const Quaternion negB(-b.x, -b.y, -b.z, -b.w);
  // The steps of 169 and 171 lie just below and just above the 170 degree total, to test both
  // sides of arrival. The pair only 3 degrees apart checks that a step of 6 does not overshoot.
  const Case cases[] = {
      {a, b, 0.f},      {a, b, 0.5f},   {a, b, 6.f},     {a, b, 90.f},   {a, b, 180.f},
      {a, negB, 6.f},   {a, negB, 500.f}, {Quaternion::identity(), yaw170, 6.f},
      {Quaternion::identity(), yaw170, 169.f}, {Quaternion::identity(), yaw170, 171.f},
      {yaw170, Quaternion::identity(), 45.f}, {a, a * Quaternion::AngleAxis(3, Vector3::right()), 6.f},
      {a, b, -10.f},  // a negative step turns away
  };
  for (const Case& c : cases) {
    const float total = Quaternion::Angle(c.from, c.to);
    SCOPED_TRACE(::testing::Message() << "step " << c.step << " of " << total);
    const Quaternion r = Quaternion::RotateTowards(c.from, c.to, c.step);
    EXPECT_NEAR(Quaternion::Dot(r, r), 1.0f, 1e-5f);
    if (c.step < 0.f) {
      // Moving away adds to the distance: total - (-10) = total + 10. This holds only while the
      // sum stays within 180, the largest angle between two rotations.
      EXPECT_NEAR(Quaternion::Angle(r, c.to), total - c.step, 2e-2f);
      continue;
    }
    const float moved = std::min(c.step, total);
    // The distance from the start alone would accept a turn about any axis. Together with the
    // remaining distance to the target it forces the result onto the short arc.
    EXPECT_NEAR(Quaternion::Angle(c.from, r), moved, 2e-2f);
    EXPECT_NEAR(Quaternion::Angle(r, c.to), total - moved, 2e-2f);
    if (c.step >= total) {
      EXPECT_TRUE(SameRotation(r, c.to));
    }
  }
}

TEST(QuaternionEquality, UsesDotTolerance) {
  const Quaternion q = Quaternion::Euler(20, 30, 40);
  // The dot is the cosine of half the angle: 0.05 degrees gives about 1 - 1e-7 and passes, 1
  // degree gives about 0.99996 and fails.
  EXPECT_TRUE(q == q * Quaternion::AngleAxis(0.05f, Vector3::up()));   // Dot > 0.999999
  EXPECT_FALSE(q == q * Quaternion::AngleAxis(1.0f, Vector3::up()));
  const Quaternion negated(-q.x, -q.y, -q.z, -q.w);
  EXPECT_FALSE(q == negated);  // same rotation, but the engine compares by signed dot
  EXPECT_EQ(Quaternion::Angle(q, negated), 0.0f);
  EXPECT_TRUE(q * Quaternion::Inverse(q) == Quaternion::identity());
  // A zero quaternion has no length to divide by and becomes the identity.
  EXPECT_TRUE(Quaternion::Normalize(Quaternion(0, 0, 0, 0)) == Quaternion::identity());
  EXPECT_TRUE(Quaternion(0, 0, 0, 2).normalized() == Quaternion::identity());
  EXPECT_TRUE(Quaternion() == Quaternion::identity());
}

TEST(QuaternionText, PrintsFiveDecimals) {
  EXPECT_EQ(Quaternion::identity().ToString(), "(0.00000, 0.00000, 0.00000, 1.00000)");
  EXPECT_EQ(Quaternion(0.5f, -0.5f, 0, 0.70710678f).ToString("F2"), "(0.50, -0.50, 0.00, 0.71)");
}

}  // namespace
}  // namespace engine
