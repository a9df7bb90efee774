/*
 * Builds, combines and takes apart 4x4 float transforms. Indexed code goes through one table of
 * member pointers, so the named fields stay the sole storage and row + 4 * column is the shared
 * addressing rule. The builders start from a zero or identity matrix and fill in what differs.
 * Rotation goes in through Rotate and comes back out through rotation(), on which lossyScale()
 * depends. A bad index is reported and then absorbed without touching the matrix.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <ostream>

namespace engine {

namespace {

// Reaches a field by flat index without treating the sixteen floats as an array. The order must
// stay column by column, since the accessors and the cofactor formulas rely on it: index 6 is row
// 2 of column 1, m21.
constexpr float Matrix4x4::*kFields[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,
    &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
    &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33,
};

// Gives the non-const accessors something to refer to after a bad index. It is cleared on each bad
// access, so an earlier discarded write can't show up in a later read.
thread_local float badSlot = 0.0f;

float& BadIndex(const std::string& what) {
  math_detail::ReportError("Matrix4x4 index out of range: " + what);
  badSlot = 0.0f;
  return badSlot;
}

bool ValidIndex(int i) { return i >= 0 && i < 4; }

}  // namespace

float Matrix4x4::operator[](int index) const {
  if (index < 0 || index >= 16) return BadIndex(std::to_string(index));
  return this->*kFields[index];
}

float& Matrix4x4::operator[](int index) {
  if (index < 0 || index >= 16) return BadIndex(std::to_string(index));
  return this->*kFields[index];
}

float Matrix4x4::operator()(int row, int column) const {
  // Tested separately because the combined index could hide an error: (5, 0) would give 5 and
  // quietly read m11.
  if (!ValidIndex(row) || !ValidIndex(column))
    return BadIndex("(" + std::to_string(row) + ", " + std::to_string(column) + ")");
  return this->*kFields[row + column * 4];
}

float& Matrix4x4::operator()(int row, int column) {
  if (!ValidIndex(row) || !ValidIndex(column))
    return BadIndex("(" + std::to_string(row) + ", " + std::to_string(column) + ")");
  return this->*kFields[row + column * 4];
}

Vector4 Matrix4x4::GetColumn(int index) const {
  if (!ValidIndex(index)) {
    math_detail::ReportError("Matrix4x4 column out of range: " + std::to_string(index));
    return Vector4::zero();
  }
  const int b = index * 4;
  return {this->*kFields[b], this->*kFields[b + 1], this->*kFields[b + 2], this->*kFields[b + 3]};
}

Vector4 Matrix4x4::GetRow(int index) const {
  if (!ValidIndex(index)) {
    math_detail::ReportError("Matrix4x4 row out of range: " + std::to_string(index));
    return Vector4::zero();
  }
  // Neighbours in a row lie one column apart, hence the steps of 4.
  return {this->*kFields[index], this->*kFields[index + 4], this->*kFields[index + 8], this->*kFields[index + 12]};
}

void Matrix4x4::SetColumn(int index, const Vector4& c) {
  if (!ValidIndex(index)) {
    math_detail::ReportError("Matrix4x4 column out of range: " + std::to_string(index));
    return;
  }
  const int b = index * 4;
  this->*kFields[b] = c.x;
  this->*kFields[b + 1] = c.y;
  this->*kFields[b + 2] = c.z;
  this->*kFields[b + 3] = c.w;
}

void Matrix4x4::SetRow(int index, const Vector4& r) {
  if (!ValidIndex(index)) {
    math_detail::ReportError("Matrix4x4 row out of range: " + std::to_string(index));
    return;
  }
  this->*kFields[index] = r.x;
  this->*kFields[index + 4] = r.y;
  this->*kFields[index + 8] = r.z;
  this->*kFields[index + 12] = r.w;
}

// Divides the adjugate by the determinant, in double because the cofactors add and subtract
// products that may nearly cancel. Scale(2, 4, 5) gives inv[0] = 4 * 5 * 1 = 20 and det = 2 * 20 =
// 40, so m00 becomes 0.5.
Matrix4x4 Matrix4x4::inverse() const {
  double a[16];
  for (int i = 0; i < 16; ++i) a[i] = this->*kFields[i];
  // Cofactors of the column-major array (index = row + 4 * column).
  double inv[16];
  // Results are stored already transposed: inv[4], row 0 of column 1, holds the cofactor of a[1],
  // which is row 1 of column 0.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

  const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // Only an exact zero counts as singular, so a nearly singular matrix still gets an inverse. A
  // NaN or infinite determinant also ends in the zero matrix.
  if (det == 0.0 || !std::isfinite(det)) return zero();
  Matrix4x4 r;
  for (int i = 0; i < 16; ++i) r.*kFields[i] = static_cast<float>(inv[i] / det);
  return r;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r.*kFields[col + row * 4] = this->*kFields[row + col * 4];
  return r;
}

// Expands along the top row, sharing six 2x2 minors of the bottom two rows. The result is narrowed
// to float, so it can be 0 where inverse() still succeeds: Scale(1e-20, 1e-20, 1e-20) has
// determinant 1e-60, too small for a float.
float Matrix4x4::determinant() const {
  const double a = m00, b = m01, c = m02, d = m03;
  const double e = m10, f = m11, g = m12, h = m13;
  const double i = m20, j = m21, k = m22, l = m23;
  const double m = m30, n = m31, o = m32, p = m33;
  const double kp_lo = k * p - l * o, jp_ln = j * p - l * n, jo_kn = j * o - k * n;
  const double ip_lm = i * p - l * m, io_km = i * o - k * m, in_jm = i * n - j * m;
  return static_cast<float>(a * (f * kp_lo - g * jp_ln + h * jo_kn) - b * (e * kp_lo - g * ip_lm + h * io_km) +
                            c * (e * jp_ln - f * ip_lm + h * in_jm) - d * (e * jo_kn - f * io_km + g * in_jm));
}

// Compares exactly, unlike operator==, so one rounding step away from identity gives false.
bool Matrix4x4::isIdentity() const {
  const Matrix4x4 id = identity();
  for (int i = 0; i < 16; ++i)
    if (this->*kFields[i] != id.*kFields[i]) return false;
  return true;
}

Quaternion Matrix4x4::rotation() const {
  // Built from the z and y axes only, so a mirroring ends up in x (see lossyScale).
  return Quaternion::LookRotation(Vector3(m02, m12, m22), Vector3(m01, m11, m21));
}

// Projects each column onto the matching axis of the recovered rotation. The signs may differ from
// those put in: with scale (2, 3, -4) the z column points backwards, rotation() takes that as
// forward, its x axis flips too, and the result is (-2, 3, 4).
Vector3 Matrix4x4::lossyScale() const {
  const Quaternion q = rotation();
  const Vector3 x(m00, m10, m20), y(m01, m11, m21), z(m02, m12, m22);
  return {Vector3::Dot(q * Vector3::right(), x), Vector3::Dot(q * Vector3::up(), y),
          Vector3::Dot(q * Vector3::forward(), z)};
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  const float rx = m00 * p.x + m01 * p.y + m02 * p.z + m03;
  const float ry = m10 * p.x + m11 * p.y + m12 * p.z + m13;
  const float rz = m20 * p.x + m21 * p.y + m22 * p.z + m23;
  // For a TRS matrix the bottom row is (0, 0, 0, 1) and w is 1; for a Perspective matrix the
  // divisor is -p.z.
  const float w = 1.0f / (m30 * p.x + m31 * p.y + m32 * p.z + m33);
  return {rx * w, ry * w, rz * w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
          m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

// Scale still applies, so a unit vector need not stay unit length.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z, m20 * v.x + m21 * v.y + m22 * v.z};
}

std::string Matrix4x4::ToString() const { return ToString({}); }

std::string Matrix4x4::ToString(std::string_view format) const {
  std::string out;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      out += math_detail::FormatComponent(this->*kFields[row + col * 4], format, "F5");
      out += col < 3 ? '\t' : '\n';
    }
  }
  return out;
}

// Avoids two matrix products: scaling on the right just multiplies the rotation's columns.
// Position is written separately and stays unscaled.
Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& q, const Vector3& s) {
  Matrix4x4 r = Rotate(q);
  r.m00 *= s.x; r.m10 *= s.x; r.m20 *= s.x;
  r.m01 *= s.y; r.m11 *= s.y; r.m21 *= s.y;
  r.m02 *= s.z; r.m12 *= s.z; r.m22 *= s.z;
  r.m03 = pos.x; r.m13 = pos.y; r.m23 = pos.z;
  return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
  Matrix4x4 r = identity();
  r.m03 = v.x;
  r.m13 = v.y;
  r.m23 = v.z;
  return r;
}

// Needs a unit quaternion, as nothing normalizes here. A quarter turn about z, (0, 0, 0.7071,
// 0.7071), gives zz = wz = 1, so m00 = 0 and m10 = 1: +x goes to +y.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
  const float x = q.x * 2.0f, y = q.y * 2.0f, z = q.z * 2.0f;
  const float xx = q.x * x, yy = q.y * y, zz = q.z * z;
  const float xy = q.x * y, xz = q.x * z, yz = q.y * z;
  const float wx = q.w * x, wy = q.w * y, wz = q.w * z;
  Matrix4x4 r;
  r.m00 = 1.0f - (yy + zz); r.m10 = xy + wz;          r.m20 = xz - wy;
  r.m01 = xy - wz;          r.m11 = 1.0f - (xx + zz); r.m21 = yz + wx;
  r.m02 = xz + wy;          r.m12 = yz - wx;          r.m22 = 1.0f - (xx + yy);
  r.m33 = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
  Matrix4x4 r;
  r.m00 = v.x;
  r.m11 = v.y;
  r.m22 = v.z;
  r.m33 = 1.0f;
  return r;
}

// Places an object with its +z towards the target; it is not a view matrix. If both points
// coincide, only the translation remains.
Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

// Visible points have negative z, and near and far map to -1 and 1 after the divide. With zNear 1
// and zFar 3, m22 = -2 and m23 = -3: z = -3 gives (6 - 3) / 3 = 1.
Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
  const float cotangent = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
  const float deltaZ = zNear - zFar;
  Matrix4x4 r;
  r.m00 = cotangent / aspect;
  r.m11 = cotangent;
  r.m22 = (zFar + zNear) / deltaZ;
  r.m23 = 2.0f * zNear * zFar / deltaZ;
  r.m32 = -1.0f;
  return r;
}

// Scales each range to a span of 2 and centres it on 0. For left 0 and right 800, m00 = 0.0025 and
// m03 = -1, so x = 800 gives 1.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 r = identity();
  r.m00 = 2.0f / (right - left);
  r.m11 = 2.0f / (top - bottom);
  r.m22 = -2.0f / (zFar - zNear);
  r.m03 = -(right + left) / (right - left);
  r.m13 = -(top + bottom) / (top - bottom);
  r.m23 = -(zFar + zNear) / (zFar - zNear);
  return r;
}

// A vector multiplied by the product meets rhs first. Summing into a fresh matrix allows m = m *
// n.
Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs) {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += lhs.*kFields[row + k * 4] * rhs.*kFields[k + col * 4];
      r.*kFields[row + col * 4] = sum;
    }
  }
  return r;
}

Vector4 operator*(const Matrix4x4& m, const Vector4& v) {
  return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w, m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
          m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w, m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int c = 0; c < 4; ++c)
    if (!(a.GetColumn(c) == b.GetColumn(c))) return false;
  return true;
}

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) { return os << m.ToString(); }

}  // namespace engine
