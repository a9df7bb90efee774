#pragma once
// 4x4 float matrix, column-major: m<row><column>, stored column by column. Column vectors:
// M * v, and TRS(t, r, s) == Translate(t) * Rotate(r) * Scale(s).
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

struct Matrix4x4 {
  float m00 = 0.0f, m10 = 0.0f, m20 = 0.0f, m30 = 0.0f;  // column 0
  float m01 = 0.0f, m11 = 0.0f, m21 = 0.0f, m31 = 0.0f;  // column 1
  float m02 = 0.0f, m12 = 0.0f, m22 = 0.0f, m32 = 0.0f;  // column 2
  float m03 = 0.0f, m13 = 0.0f, m23 = 0.0f, m33 = 0.0f;  // column 3

  // All zeros, as in the engine.
  constexpr Matrix4x4() = default;
  constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
      : m00(c0.x), m10(c0.y), m20(c0.z), m30(c0.w),
        m01(c1.x), m11(c1.y), m21(c1.z), m31(c1.w),
        m02(c2.x), m12(c2.y), m22(c2.z), m32(c2.w),
        m03(c3.x), m13(c3.y), m23(c3.z), m33(c3.w) {}

  static constexpr Matrix4x4 zero() { return {}; }
  static constexpr Matrix4x4 identity() {
    return {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
  }

  // Column-major index 0..15 (index 1 is m10). A bad index is reported; reads give 0, writes are discarded.
  float operator[](int index) const;
  float& operator[](int index);
  float operator()(int row, int column) const;
  float& operator()(int row, int column);

  // A bad index is reported and gives a zero vector / changes nothing.
  Vector4 GetColumn(int index) const;
  Vector4 GetRow(int index) const;
  void SetColumn(int index, const Vector4& column);
  void SetRow(int index, const Vector4& row);
  Vector3 GetPosition() const { return {m03, m13, m23}; }

  // The zero matrix when this one is singular.
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  float determinant() const;
  bool isIdentity() const;
  // Rotation part of a matrix made of rotation, scale and translation.
  Quaternion rotation() const;
  // Signed scale along the rotated axes (a mirroring shows as a negative x).
  Vector3 lossyScale() const;
  void SetTRS(const Vector3& pos, const Quaternion& q, const Vector3& s) { *this = TRS(pos, q, s); }

  // Transforms a point with the projective divide.
  Vector3 MultiplyPoint(const Vector3& point) const;
  // Transforms a point by the affine part (fast; for TRS matrices).
  Vector3 MultiplyPoint3x4(const Vector3& point) const;
  // Transforms a direction (no translation).
  Vector3 MultiplyVector(const Vector3& vector) const;

  // Rows separated by newlines, values by tabs, 5 decimals.
  std::string ToString() const;
  std::string ToString(std::string_view format) const;

  static Matrix4x4 TRS(const Vector3& pos, const Quaternion& q, const Vector3& s);
  static Matrix4x4 Translate(const Vector3& vector);
  static Matrix4x4 Rotate(const Quaternion& q);
  static Matrix4x4 Scale(const Vector3& vector);
  static Matrix4x4 Inverse(const Matrix4x4& m) { return m.inverse(); }
  static Matrix4x4 Transpose(const Matrix4x4& m) { return m.transpose(); }
  static float Determinant(const Matrix4x4& m) { return m.determinant(); }
  // Object at `from` looking at `to`.
  static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);
  // OpenGL-style clip-space projections (fov in degrees).
  static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

  friend Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs);
  friend Vector4 operator*(const Matrix4x4& lhs, const Vector4& v);
  // Column by column with the Vector4 tolerance.
  friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
};

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);

}  // namespace engine
