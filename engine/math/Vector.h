/*
 * Defines the float and integer vector value types that the engine's maths passes around, with
 * small operations inline and the longer ones only declared. They are plain public components
 * without hidden state, so copies are independent and a component may be set directly. Two
 * families behave differently: float vectors compare with a tolerance and follow floating-point
 * rules on division, while integer vectors compare exactly, wrap on overflow and have hashes for
 * use as container keys. Implicit conversions let short vectors widen and long ones narrow among
 * the float types, and integer vectors turn into float ones, so overload choice depends on them.
 */
#pragma once
// Vectors in the engine's conventions: left-handed, y up, z forward; angles in degrees.
// Float vectors compare equal when they are within 1e-5 of each other.
#include <cmath>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <limits>
#include <string>
#include <string_view>

#include "engine/math/Mathf.h"

namespace engine {

struct Vector2Int;
// Vector2Int declares a conversion to this type before it is complete, so the name must be known
// first.
struct Vector3Int;

struct Vector2 {
  // Serves as the shortest length that normalized() accepts and, squared, as the tolerance of
  // operator==.
  static constexpr float kEpsilon = 0.00001f;
  // Compared with the product of two lengths, hence far smaller than kEpsilon. Two vectors of
  // length 1e-6 have a product of 1e-12, so they still yield an angle although normalized() would
  // turn each into zero.
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  // The constants are functions because a constexpr static member of type Vector2 cannot be
  // initialized inside the class, where the type is still incomplete.
  static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 one() { return {1.0f, 1.0f}; }
  static constexpr Vector2 up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 right() { return {1.0f, 0.0f}; }
  // Suited to seeding a running minimum, with negativeInfinity() for a maximum: the first finite
  // point then replaces each component.
  static constexpr Vector2 positiveInfinity() { return {Mathf::Infinity, Mathf::Infinity}; }
  static constexpr Vector2 negativeInfinity() { return {Mathf::NegativeInfinity, Mathf::NegativeInfinity}; }

  // Index 0 is x, 1 is y. A bad index is reported; reads give 0 and writes are discarded.
  float operator[](int index) const;
  // For a good index the reference points into this vector and lives only as long as it does.
  float& operator[](int index);
  void Set(float newX, float newY) { x = newX; y = newY; }

  // Costs a square root, so tests against a fixed distance are cheaper as sqrMagnitude() < d * d.
  float magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  // Zero when the magnitude is 1e-5 or less.
  Vector2 normalized() const;
  // A vector too short to normalize is set to zero, not left as it was.
  void Normalize() { *this = normalized(); }
  // Changes this vector in place, while the static overload of the same name returns a new one.
  void Scale(const Vector2& s) { x *= s.x; y *= s.y; }

  // "(1.00, 2.00)"; each component formatted with a .NET format such as "F3" or "0.0".
  std::string ToString() const;
  std::string ToString(std::string_view format) const;

  // Positive when the vectors are less than 90 degrees apart, zero at right angles and negative
  // beyond. For unit vectors it is the cosine of the angle.
  static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static float Distance(const Vector2& a, const Vector2& b);
  static float SqrMagnitude(const Vector2& v) { return v.sqrMagnitude(); }
  static Vector2 Normalize(const Vector2& v) { return v.normalized(); }
  // t is limited to 0 to 1, so the result stays between a and b.
  static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
  // t outside 0 to 1 extrapolates: from (0, 0) to (10, 0), t = 2 gives (20, 0).
  static Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t);
  // Stops at target instead of passing it. A negative maxDistanceDelta moves away without limit.
  static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
  // Keeps the direction and shortens only vectors longer than maxLength; shorter ones come back
  // unchanged.
  static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
  static Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 Min(const Vector2& a, const Vector2& b);
  static Vector2 Max(const Vector2& a, const Vector2& b);
  // inNormal is expected to have unit length; its sign does not matter, since it enters the
  // formula twice.
  static Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal);
  // The vector rotated 90 degrees counter-clockwise.
  static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
  // Unsigned angle in degrees; 0 when either vector is tiny.
  static float Angle(const Vector2& from, const Vector2& to);
  // Positive when `to` is counter-clockwise from `from`.
  static float SignedAngle(const Vector2& from, const Vector2& to);
  // currentVelocity is read and rewritten by each call, so the caller must keep one variable per
  // smoothed value and pass it back next time. Resetting it between steps would restart the motion
  // from rest. smoothTime and deltaTime must share one time unit, which is also the unit of
  // maxSpeed.
  static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime);

  friend constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(const Vector2& a, float d) { return {a.x * d, a.y * d}; }
  friend constexpr Vector2 operator*(float d, const Vector2& a) { return {a.x * d, a.y * d}; }
  // Multiplies component by component; the scalar product is Dot.
  friend constexpr Vector2 operator*(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
  // Dividing by zero is not reported here, unlike for the integer vectors: the components become
  // infinite or NaN.
  friend constexpr Vector2 operator/(const Vector2& a, float d) { return {a.x / d, a.y / d}; }
  friend constexpr Vector2 operator/(const Vector2& a, const Vector2& b) { return {a.x / b.x, a.y / b.y}; }
  friend constexpr bool operator==(const Vector2& a, const Vector2& b) {
    // The tolerance makes equality non-transitive: with x values 0, 0.8e-5 and 1.6e-5 each
    // neighbour pair is equal but the ends are not. This rules out keys that rely on exact
    // equality. A NaN in the difference, which infinity minus infinity also produces, makes the
    // comparison false.
    return (a - b).sqrMagnitude() < kEpsilon * kEpsilon;
  }
  // Each component depends only on its own counterpart, so v += v works although o is then the
  // vector being changed.
  constexpr Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
  // d is passed by value, so v *= v.x scales both components by the old x.
  constexpr Vector2& operator*=(float d) { x *= d; y *= d; return *this; }
  constexpr Vector2& operator/=(float d) { x /= d; y /= d; return *this; }
};

// Three float components for points, directions and scales alike; the type does not tell them
// apart, so the caller must know which operations make sense.
struct Vector3 {
  static constexpr float kEpsilon = 0.00001f;
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
  // Implicit both ways, as in the engine: z is 0 from a Vector2 and dropped to a Vector2.
  constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}  // NOLINT(google-explicit-constructor)
  // z is lost silently, so a Vector3 handed to a Vector2 function such as Vector2::Distance is
  // measured in the xy plane only. Adding a Vector3 and a Vector2 is ambiguous, because either
  // side could convert, and needs one side converted explicitly.
  constexpr operator Vector2() const { return {x, y}; }             // NOLINT(google-explicit-constructor)

  static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
  // Positive z is forward, so Cross(right(), up()) gives this vector.
  static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }
  static constexpr Vector3 positiveInfinity() { return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity}; }
  static constexpr Vector3 negativeInfinity() {
    return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity};
  }

  // Index 0..2 is x, y, z. A bad index is reported; reads give 0 and writes are discarded.
  float operator[](int index) const;
  float& operator[](int index);
  void Set(float newX, float newY, float newZ) { x = newX; y = newY; z = newZ; }

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  // The squares are summed in float, so components beyond roughly 1e19 overflow to infinity here
  // and in magnitude().
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  // Zero when the magnitude is 1e-5 or less.
  Vector3 normalized() const;
  // Leaves a zero vector when the length is too small, so check for that before using the result
  // as a direction.
  void Normalize() { *this = normalized(); }
  void Scale(const Vector3& s) { x *= s.x; y *= s.y; z *= s.z; }

  // "(1.00, 2.00, 3.00)"; each component formatted with a .NET format such as "F3" or "0.0".
  std::string ToString() const;
  std::string ToString(std::string_view format) const;

  static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The result is perpendicular to both inputs, and swapping them flips its sign. It is zero for
  // parallel inputs, and its length is the product of the lengths times the sine of the angle, so
  // it is a unit vector only for perpendicular unit inputs.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b);
  static float Magnitude(const Vector3& v) { return v.magnitude(); }
  static float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
  static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
  // Blends in a straight line, so between two unit directions the result is shorter than 1:
  // halfway from right() to up() the length is about 0.71. Slerp keeps the length.
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
  static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
  // Zero when onNormal is (nearly) zero.
  static Vector3 Project(const Vector3& v, const Vector3& onNormal);
  // Removes the part of v along planeNormal, which need not have unit length. A nearly zero normal
  // returns v unchanged.
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
  // inNormal is expected to have unit length, since the formula does not divide by its length.
  static Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal);
  // Unsigned angle in degrees; 0 when either vector is tiny.
  static float Angle(const Vector3& from, const Vector3& to);
  // Angle signed by the side of `axis` the rotation from -> to turns around (left-hand rule).
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  // Works per component, so the result can be a corner that is neither a nor b: the minimum of (1,
  // 5, 0) and (2, 3, 0) is (1, 3, 0).
  static Vector3 Min(const Vector3& a, const Vector3& b);
  static Vector3 Max(const Vector3& a, const Vector3& b);
  // Interpolates direction by angle and length linearly.
  static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
  // Values of t outside 0 to 1 carry on both the turn and the change of length.
  static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
  // Turns current towards target by at most maxRadiansDelta and changes its length by at most
  // maxMagnitudeDelta. A negative angle turns away until the vectors are opposite.
  static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta);
  // Works on all three axes together, so maxSpeed limits the length of the motion and not each
  // axis. currentVelocity must be kept by the caller between calls.
  static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime);
  // Normalizes normal, then makes tangent normalized and orthogonal to it.
  static void OrthoNormalize(Vector3& normal, Vector3& tangent);

  friend constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vector3 operator*(const Vector3& a, float d) { return {a.x * d, a.y * d, a.z * d}; }
  friend constexpr Vector3 operator*(float d, const Vector3& a) { return {a.x * d, a.y * d, a.z * d}; }
  friend constexpr Vector3 operator/(const Vector3& a, float d) { return {a.x / d, a.y / d, a.z / d}; }
  friend constexpr bool operator==(const Vector3& a, const Vector3& b) {
    // Compares the distance between the points with the tolerance, so small differences on several
    // axes add up.
    return (a - b).sqrMagnitude() < kEpsilon * kEpsilon;
  }
  constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float d) { x *= d; y *= d; z *= d; return *this; }
  constexpr Vector3& operator/=(float d) { x /= d; y /= d; z /= d; return *this; }
};

// Four float components in which w is treated like the others: length, dot product, normalizing
// and equality all include it.
struct Vector4 {
  static constexpr float kEpsilon = 0.00001f;

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // The shorter constructors fill the rest with 0, so a homogeneous point needs its w of 1 given
  // explicitly.
  constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0.0f) {}
  constexpr Vector4(float x_, float y_) : x(x_), y(y_), z(0.0f), w(0.0f) {}
  // Implicit both ways with Vector2 and Vector3; missing components are 0.
  constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}  // NOLINT(google-explicit-constructor)
  constexpr Vector4(const Vector2& v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}  // NOLINT(google-explicit-constructor)
  // w is dropped and not divided by, so a projected point must be divided by w before this
  // conversion.
  constexpr operator Vector3() const { return {x, y, z}; }                   // NOLINT(google-explicit-constructor)
  constexpr operator Vector2() const { return {x, y}; }                      // NOLINT(google-explicit-constructor)

  static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Vector4 positiveInfinity() {
    return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
  }
  static constexpr Vector4 negativeInfinity() {
    return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity};
  }

  // Index 0..3 is x, y, z, w. A bad index is reported; reads give 0 and writes are discarded.
  float operator[](int index) const;
  float& operator[](int index);
  void Set(float newX, float newY, float newZ, float newW) { x = newX; y = newY; z = newZ; w = newW; }

  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  // Zero when the magnitude is 1e-5 or less.
  Vector4 normalized() const;
  void Normalize() { *this = normalized(); }
  void Scale(const Vector4& s) { x *= s.x; y *= s.y; z *= s.z; w *= s.w; }

  // "(1.00, 2.00, 3.00, 4.00)".
  std::string ToString() const;
  // Applies the one format to all four components.
  std::string ToString(std::string_view format) const;

  static constexpr float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static float Distance(const Vector4& a, const Vector4& b);
  static float Magnitude(const Vector4& v) { return v.magnitude(); }
  static float SqrMagnitude(const Vector4& v) { return v.sqrMagnitude(); }
  static Vector4 Normalize(const Vector4& v) { return v.normalized(); }
  static Vector4 Lerp(const Vector4& a, const Vector4& b, float t);
  static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t);
  static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
  // b need not have unit length; a nearly zero b gives zero.
  static Vector4 Project(const Vector4& a, const Vector4& b);
  static Vector4 Scale(const Vector4& a, const Vector4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
  static Vector4 Min(const Vector4& a, const Vector4& b);
  static Vector4 Max(const Vector4& a, const Vector4& b);

  friend constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
  }
  friend constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
  }
  friend constexpr Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
  friend constexpr Vector4 operator*(const Vector4& a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
  friend constexpr Vector4 operator*(float d, const Vector4& a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
  friend constexpr Vector4 operator/(const Vector4& a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
  friend constexpr bool operator==(const Vector4& a, const Vector4& b) {
    // w counts towards the distance, so vectors that agree in x, y and z but not in w are
    // different.
    return (a - b).sqrMagnitude() < kEpsilon * kEpsilon;
  }
  constexpr Vector4& operator+=(const Vector4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
  constexpr Vector4& operator-=(const Vector4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
  constexpr Vector4& operator*=(float d) { x *= d; y *= d; z *= d; w *= d; return *this; }
  constexpr Vector4& operator/=(float d) { x /= d; y /= d; z /= d; w /= d; return *this; }
};

namespace math_detail {
// Two's complement wrapping arithmetic, as the engine's int vectors overflow.
constexpr int WrapAdd(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }
// Signed overflow is undefined in C++ while unsigned arithmetic is modular, hence the detour
// through unsigned. WrapSub(INT_MIN, 1) gives INT_MAX.
constexpr int WrapSub(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b)); }
// Keeps only the low 32 bits of the product: WrapMul(65536, 65536) is 0.
constexpr int WrapMul(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) * static_cast<unsigned>(b)); }
}  // namespace math_detail

// Integer pair for grid-like coordinates, compared exactly and therefore usable as a key through
// the std::hash specialization below.
struct Vector2Int {
  int x = 0;
  int y = 0;

  constexpr Vector2Int() = default;
  constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
  // Implicit, so integer vectors can be passed where a Vector2 is expected. A float holds integers
  // exactly only up to 2^24: 16777217 becomes 16777216.
  constexpr operator Vector2() const {  // NOLINT(google-explicit-constructor)
    return {static_cast<float>(x), static_cast<float>(y)};
  }
  // Only declared here because Vector3Int is still incomplete; the body follows that type's
  // definition.
  explicit constexpr operator Vector3Int() const;

  static constexpr Vector2Int zero() { return {0, 0}; }
  static constexpr Vector2Int one() { return {1, 1}; }
  static constexpr Vector2Int up() { return {0, 1}; }
  static constexpr Vector2Int down() { return {0, -1}; }
  static constexpr Vector2Int left() { return {-1, 0}; }
  static constexpr Vector2Int right() { return {1, 0}; }

  // Index 0 is x, 1 is y. A bad index is reported; reads give 0 and writes are discarded.
  int operator[](int index) const;
  int& operator[](int index);
  void Set(int newX, int newY) { x = newX; y = newY; }

  float magnitude() const;
  // Wraps for large components: (50000, 0) gives -1794967296 instead of 2500000000. magnitude()
  // and Distance work in double and avoid this.
  constexpr int sqrMagnitude() const { return math_detail::WrapAdd(math_detail::WrapMul(x, x), math_detail::WrapMul(y, y)); }
  // Bounds this vector in place; max wins on an axis where min is greater.
  void Clamp(const Vector2Int& min, const Vector2Int& max);
  void Scale(const Vector2Int& s) { x = math_detail::WrapMul(x, s.x); y = math_detail::WrapMul(y, s.y); }
  // "(1, 2)".
  std::string ToString() const;

  static float Distance(const Vector2Int& a, const Vector2Int& b);
  static Vector2Int Min(const Vector2Int& a, const Vector2Int& b);
  static Vector2Int Max(const Vector2Int& a, const Vector2Int& b);
  static constexpr Vector2Int Scale(const Vector2Int& a, const Vector2Int& b) {
    return {math_detail::WrapMul(a.x, b.x), math_detail::WrapMul(a.y, b.y)};
  }
  static Vector2Int FloorToInt(const Vector2& v);
  static Vector2Int CeilToInt(const Vector2& v);
  // Half to even, like Mathf::RoundToInt.
  static Vector2Int RoundToInt(const Vector2& v);

  friend constexpr Vector2Int operator+(const Vector2Int& a, const Vector2Int& b) {
    return {math_detail::WrapAdd(a.x, b.x), math_detail::WrapAdd(a.y, b.y)};
  }
  friend constexpr Vector2Int operator-(const Vector2Int& a, const Vector2Int& b) {
    return {math_detail::WrapSub(a.x, b.x), math_detail::WrapSub(a.y, b.y)};
  }
  // Negating through WrapSub keeps INT_MIN defined: it stays INT_MIN.
  friend constexpr Vector2Int operator-(const Vector2Int& a) { return {math_detail::WrapSub(0, a.x), math_detail::WrapSub(0, a.y)}; }
  friend constexpr Vector2Int operator*(const Vector2Int& a, const Vector2Int& b) { return Scale(a, b); }
  // Builds a uniform vector and reuses Scale, so scalar products wrap the same way as component
  // products.
  friend constexpr Vector2Int operator*(const Vector2Int& a, int d) { return Scale(a, {d, d}); }
  friend constexpr Vector2Int operator*(int d, const Vector2Int& a) { return Scale(a, {d, d}); }
  // Never traps: dividing by zero is logged and gives zero; INT_MIN / -1 wraps.
  friend Vector2Int operator/(const Vector2Int& a, int d);
  friend constexpr bool operator==(const Vector2Int& a, const Vector2Int& b) { return a.x == b.x && a.y == b.y; }
  // Compound forms go through the binary operators, so overflow handling lives in one place.
  constexpr Vector2Int& operator+=(const Vector2Int& o) { return *this = *this + o; }
  constexpr Vector2Int& operator-=(const Vector2Int& o) { return *this = *this - o; }
  constexpr Vector2Int& operator*=(int d) { return *this = *this * d; }
  // Not constexpr, unlike its neighbours, because operator/ is defined in the source file and may
  // report an error. Dividing by zero leaves this vector at zero.
  Vector2Int& operator/=(int d) { return *this = *this / d; }
};

// The three-component counterpart of Vector2Int, with the same exact comparison and wrapping
// arithmetic.
struct Vector3Int {
  int x = 0;
  int y = 0;
  int z = 0;

  constexpr Vector3Int() = default;
  constexpr Vector3Int(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3Int(int x_, int y_) : x(x_), y(y_), z(0) {}
  constexpr operator Vector3() const {  // NOLINT(google-explicit-constructor)
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }
  // Explicit because z is lost; the float types make the matching conversion implicitly.
  explicit constexpr operator Vector2Int() const { return {x, y}; }

  static constexpr Vector3Int zero() { return {0, 0, 0}; }
  static constexpr Vector3Int one() { return {1, 1, 1}; }
  static constexpr Vector3Int up() { return {0, 1, 0}; }
  static constexpr Vector3Int down() { return {0, -1, 0}; }
  static constexpr Vector3Int left() { return {-1, 0, 0}; }
  static constexpr Vector3Int right() { return {1, 0, 0}; }
  static constexpr Vector3Int forward() { return {0, 0, 1}; }
  static constexpr Vector3Int back() { return {0, 0, -1}; }

  // Index 0..2 is x, y, z. A bad index is reported; reads give 0 and writes are discarded.
  int operator[](int index) const;
  int& operator[](int index);
  void Set(int newX, int newY, int newZ) { x = newX; y = newY; z = newZ; }

  float magnitude() const;
  constexpr int sqrMagnitude() const {
    using namespace math_detail;
    // Each partial sum wraps, so the result is the true sum modulo 2^32 read as a signed int and
    // can be negative.
    return WrapAdd(WrapAdd(WrapMul(x, x), WrapMul(y, y)), WrapMul(z, z));
  }
  void Clamp(const Vector3Int& min, const Vector3Int& max);
  // The static overload builds the full result before it is assigned, so v.Scale(v) squares each
  // component correctly.
  void Scale(const Vector3Int& s) { *this = Scale(*this, s); }
  // "(1, 2, 3)".
  std::string ToString() const;

  static float Distance(const Vector3Int& a, const Vector3Int& b);
  static Vector3Int Min(const Vector3Int& a, const Vector3Int& b);
  static Vector3Int Max(const Vector3Int& a, const Vector3Int& b);
  static constexpr Vector3Int Scale(const Vector3Int& a, const Vector3Int& b) {
    return {math_detail::WrapMul(a.x, b.x), math_detail::WrapMul(a.y, b.y), math_detail::WrapMul(a.z, b.z)};
  }
  static Vector3Int FloorToInt(const Vector3& v);
  static Vector3Int CeilToInt(const Vector3& v);
  // Half to even, like Mathf::RoundToInt.
  static Vector3Int RoundToInt(const Vector3& v);

  friend constexpr Vector3Int operator+(const Vector3Int& a, const Vector3Int& b) {
    using namespace math_detail;
    return {WrapAdd(a.x, b.x), WrapAdd(a.y, b.y), WrapAdd(a.z, b.z)};
  }
  friend constexpr Vector3Int operator-(const Vector3Int& a, const Vector3Int& b) {
    using namespace math_detail;
    return {WrapSub(a.x, b.x), WrapSub(a.y, b.y), WrapSub(a.z, b.z)};
  }
  // Subtracting from zero reuses the wrapping operator-, so INT_MIN components stay INT_MIN.
  friend constexpr Vector3Int operator-(const Vector3Int& a) { return Vector3Int::zero() - a; }
  friend constexpr Vector3Int operator*(const Vector3Int& a, const Vector3Int& b) { return Scale(a, b); }
  friend constexpr Vector3Int operator*(const Vector3Int& a, int d) { return Scale(a, {d, d, d}); }
  friend constexpr Vector3Int operator*(int d, const Vector3Int& a) { return Scale(a, {d, d, d}); }
  // Never traps: dividing by zero is logged and gives zero; INT_MIN / -1 wraps.
  friend Vector3Int operator/(const Vector3Int& a, int d);
  friend constexpr bool operator==(const Vector3Int& a, const Vector3Int& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
  }
  constexpr Vector3Int& operator+=(const Vector3Int& o) { return *this = *this + o; }
  constexpr Vector3Int& operator-=(const Vector3Int& o) { return *this = *this - o; }
  constexpr Vector3Int& operator*=(int d) { return *this = *this * d; }
  Vector3Int& operator/=(int d) { return *this = *this / d; }
};

// Placed after both types are complete, as returning a Vector3Int by value requires.
constexpr Vector2Int::operator Vector3Int() const { return {x, y, 0}; }

std::ostream& operator<<(std::ostream& os, const Vector2& v);
std::ostream& operator<<(std::ostream& os, const Vector3& v);
std::ostream& operator<<(std::ostream& os, const Vector4& v);
std::ostream& operator<<(std::ostream& os, const Vector2Int& v);
std::ostream& operator<<(std::ostream& os, const Vector3Int& v);

}  // namespace engine

// Lets Vector2Int serve as a key in unordered containers. This fits only because its operator== is
// exact: equal keys must have equal hashes.
template <>
struct std::hash<engine::Vector2Int> {
  size_t operator()(const engine::Vector2Int& v) const noexcept {
    // Packs x into the upper 32 bits and y into the lower ones, so different vectors give
    // different 64-bit keys. The cast to unsigned stops a negative y from spreading its sign over
    // x: (1, -1) packs to 0x1FFFFFFFF.
    return std::hash<long long>{}((static_cast<long long>(v.x) << 32) ^ static_cast<unsigned>(v.y));
  }
};

template <>
struct std::hash<engine::Vector3Int> {
  size_t operator()(const engine::Vector3Int& v) const noexcept {
    size_t h = std::hash<int>{}(v.x);
    // Multiplication binds tighter than ^, so the running hash is scaled before the next component
    // is mixed in. The scaling makes the order of components matter; a plain xor would give (1, 2,
    // 3) and (3, 2, 1) the same hash.
    h = h * 1000003u ^ std::hash<int>{}(v.y);
    return h * 1000003u ^ std::hash<int>{}(v.z);
  }
};
