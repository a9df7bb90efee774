/*
 * Checks how 4x4 matrices are composed from position, rotation and scale, inverted, taken apart
 * again, indexed, projected and printed. The round-trip tests share one table of transforms and
 * compare through Near and NearMatrix, which allow a small error per element and print both sides
 * on failure. Access with bad indices is checked through a LogCapture, which must be alive before
 * the faulty calls so that it can count their errors.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/math/Matrix4x4.h"

namespace engine {
namespace {

::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  // The test is written with <= so that a NaN component, for which comparisons are false, ends in
  // the failure branch.
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a.ToString("F6") << " is not near " << b.ToString("F6");
}

::testing::AssertionResult NearMatrix(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-4f) {
  for (int i = 0; i < 16; ++i)
    if (std::fabs(a[i] - b[i]) > eps) return ::testing::AssertionFailure() << "\n" << a << "is not near\n" << b;
  return ::testing::AssertionSuccess();
}

struct TrsCase {
  Vector3 pos, euler, scale;
};

// No scale here has a zero component: such a matrix has no inverse, and the round trips below
// could not hold.
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {30, 45, 60}, {1, 1, 1}},
    {{-5, 0.5f, 10}, {10, 200, 350}, {2, 3, 0.5f}},
    {{0, -1, 0}, {90, 0, 0}, {0.1f, 10, 1}},
    {{3, 3, 3}, {0, 90, 0}, {-1, 2, 2}},  // mirrored
};

TEST(Matrix4x4Trs, InverseRoundTrip) {
  const Vector3 points[] = {{0, 0, 0}, {1, -2, 3}, {10, 0.5f, -7}};
  for (const auto& c : kTrsCases) {
    const Matrix4x4 m = Matrix4x4::TRS(c.pos, Quaternion::Euler(c.euler), c.scale);
    const Matrix4x4 inv = m.inverse();
    EXPECT_TRUE(NearMatrix(m * inv, Matrix4x4::identity())) << "TRS" << c.pos << c.euler << c.scale;
    EXPECT_TRUE(NearMatrix(inv * m, Matrix4x4::identity())) << "TRS" << c.pos << c.euler << c.scale;
    for (const Vector3& p : points) {
      // MultiplyPoint3x4 applies the translation and MultiplyVector leaves it out, so the two
      // lines test the offset and the 3x3 part of the inverse separately. The tolerance is wider
      // because the scales, from 0.1 to 10, magnify rounding errors.
      EXPECT_TRUE(Near(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-3f));
      EXPECT_TRUE(Near(inv.MultiplyVector(m.MultiplyVector(p)), p, 1e-3f));
    }
  }
}

TEST(Matrix4x4Trs, DecomposesBackIntoRotationAndScale) {
  for (const auto& c : kTrsCases) {
    const Quaternion q = Quaternion::Euler(c.euler);
    const Matrix4x4 m = Matrix4x4::TRS(c.pos, q, c.scale);
    EXPECT_TRUE(Near(m.GetPosition(), c.pos));
    EXPECT_TRUE(Near(m.lossyScale(), c.scale, 1e-3f)) << "TRS" << c.pos << c.euler << c.scale;
    // The mirrored row is left out: a flip can be divided between scale and rotation in more than
    // one way, so the rotation need not come back as q.
    if (c.scale.x > 0) {
      EXPECT_LT(Quaternion::Angle(m.rotation(), q), 0.05f) << "TRS" << c.euler;
    }
  }
}

TEST(Matrix4x4Trs, ScalesThenRotatesThenTranslates) {
  const Vector3 t(10, 0, 0);
  const Quaternion r = Quaternion::AngleAxis(90, Vector3::up());
  const Vector3 s(2, 1, 1);
  const Matrix4x4 m = Matrix4x4::TRS(t, r, s);
  // Scale turns (1, 0, 0) into (2, 0, 0), the quarter turn about up takes +x to -z, giving (0, 0,
  // -2), and the translation adds 10 to x. Rotating before scaling would leave z at -1, so the
  // uneven scale exposes a wrong order.
  EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3::right()), Vector3(10, 0, -2)));
  EXPECT_TRUE(Near(m.MultiplyPoint(Vector3::right()), Vector3(10, 0, -2)));
  EXPECT_TRUE(Near(m.MultiplyVector(Vector3::right()), Vector3(0, 0, -2)));
  EXPECT_TRUE(NearMatrix(Matrix4x4::Translate(t) * Matrix4x4::Rotate(r) * Matrix4x4::Scale(s), m));
  // With w = 1 the vector is a point and picks up the translation; with w = 0 it is a direction
  // and does not.
  EXPECT_TRUE(m * Vector4(1, 0, 0, 1) == Vector4(10, 0, -2, 1));
  EXPECT_TRUE(m * Vector4(1, 0, 0, 0) == Vector4(0, 0, -2, 0));
}

TEST(Matrix4x4Layout, ColumnMajorAccess) {
  Matrix4x4 m = Matrix4x4::TRS(Vector3(7, 8, 9), Quaternion::identity(), Vector3::one());
  // Names and m(row, column) put the row first, while the flat index runs down the columns: row 0,
  // column 3 is 0 + 3 * 4 = 12.
  EXPECT_EQ(m.m03, 7.0f);
  EXPECT_EQ(m[12], 7.0f);
  EXPECT_EQ(m(0, 3), 7.0f);
  EXPECT_TRUE(m.GetColumn(3) == Vector4(7, 8, 9, 1));
  EXPECT_TRUE(m.GetRow(0) == Vector4(1, 0, 0, 7));
  m(1, 0) = 5;
  EXPECT_EQ(m.m10, 5.0f);
  EXPECT_EQ(m[1], 5.0f);
  m.SetRow(3, Vector4(1, 2, 3, 4));
  EXPECT_EQ(m.m31, 2.0f);
  m.SetColumn(2, Vector4(0, 0, 0, 0));
  EXPECT_EQ(m.m22, 0.0f);
  // Bad indices are logged and harmless.
  LogCapture log;
  EXPECT_EQ(m[16], 0.0f);
  EXPECT_TRUE(m.GetColumn(4) == Vector4::zero());
  const Matrix4x4 before = m;
  m.SetRow(-1, Vector4::one());
  // Row 4 must be rejected on its own, not through the flat index: 4 + 0 * 4 = 4 is a valid slot
  // and would overwrite m01.
  m(4, 0) = 1;
  EXPECT_TRUE(m == before);
  EXPECT_EQ(log.Count(LogType::Error), 4);
}

TEST(Matrix4x4Ops, TransposeDeterminantSingular) {
  const Matrix4x4 m = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(10, 20, 30), Vector3(2, 3, 4));
  EXPECT_TRUE(m.transpose().transpose() == m);
  EXPECT_EQ(m.transpose().m30, m.m03);
  // The determinant is the product of the scales, 2 * 3 * 4 = 24; rotation contributes a factor of
  // 1 and translation nothing.
  EXPECT_NEAR(m.determinant(), 24.0f, 1e-3f);
  EXPECT_NEAR(Matrix4x4::Scale(Vector3(-1, 1, 1)).determinant(), -1.0f, 1e-6f);
  // A scale of 0 flattens space and cannot be undone; the zero matrix is returned instead of the
  // infinities a division by the determinant would give.
  EXPECT_TRUE(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse() == Matrix4x4::zero());
  EXPECT_TRUE(Matrix4x4::identity().isIdentity());
  EXPECT_FALSE(m.isIdentity());
  EXPECT_TRUE(Matrix4x4() == Matrix4x4::zero());
}

TEST(Matrix4x4Ops, ProjectionMapsNearAndFarPlanes) {
  const Matrix4x4 p = Matrix4x4::Perspective(90, 1, 1, 100);
  // Camera space looks down -z in this convention.
  EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, -1)).z, -1.0f, 1e-5f);
  EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, -100)).z, 1.0f, 1e-4f);
  // Half of the 90 degree field of view has a tangent of 1, so at depth 1 the edge of the view is
  // at x = 1.
  EXPECT_NEAR(p.MultiplyPoint(Vector3(1, 0, -1)).x, 1.0f, 1e-5f);
  const Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0, 10);
  EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(2, 1, -10)), Vector3(1, 1, 1)));
  const Matrix4x4 look = Matrix4x4::LookAt(Vector3(0, 0, -5), Vector3::zero(), Vector3::up());
  // LookAt builds the pose of an object at the eye, not a view matrix, which would hold the
  // inverse: its position is the eye point itself.
  EXPECT_TRUE(Near(look.MultiplyVector(Vector3::forward()), Vector3::forward()));
  EXPECT_TRUE(Near(look.GetPosition(), Vector3(0, 0, -5)));
}

TEST(Matrix4x4Text, RowsOfFiveDecimals) {
  EXPECT_EQ(Matrix4x4::identity().ToString(),
            "1.00000\t0.00000\t0.00000\t0.00000\n0.00000\t1.00000\t0.00000\t0.00000\n"
            "0.00000\t0.00000\t1.00000\t0.00000\n0.00000\t0.00000\t0.00000\t1.00000\n");
}

}  // namespace
}  // namespace engine
