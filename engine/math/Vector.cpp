/*
 * Carries out the vector operations that need more than a line or two: indexing, text,
 * interpolation, angles, turning and integer division. Where dimensions share a formula, the
 * public methods hand over to helpers in the unnamed namespace for damping, stepping, angles and
 * formatting. Guards stand ahead of the steps that degenerate input would upset: short vectors
 * normalize to zero, cosines are clamped before acos, and a bad index or a zero integer divisor is
 * reported and answered with zero. Apart from the per-thread slots behind bad indices, nothing is
 * kept between calls, so the velocity of a damped motion belongs to the caller.
 */
#include "engine/math/Vector.h"

#include <climits>
#include <ostream>

namespace engine {

namespace {

// Target of writes through a bad index; keeps the vector itself untouched.
thread_local float badFloatSlot = 0.0f;
// One slot per thread, so bad accesses on two threads do not race on the same variable.
thread_local int badIntSlot = 0;

// The slot is cleared on each call, so a value written through an earlier bad index cannot show up
// in a later read. References returned on one thread all name the same slot.
float& BadFloatIndex(const char* type, int index) {
  math_detail::ReportError(std::string(type) + " index out of range: " + std::to_string(index));
  badFloatSlot = 0.0f;
  return badFloatSlot;
}

int& BadIntIndex(const char* type, int index) {
  math_detail::ReportError(std::string(type) + " index out of range: " + std::to_string(index));
  badIntSlot = 0;
  return badIntSlot;
}

std::string Components(std::initializer_list<float> values, std::string_view format) {
  std::string out = "(";
  bool first = true;
  for (float v : values) {
    if (!first) out += ", ";
    out += math_detail::FormatComponent(v, format, "F2");
    first = false;
  }
  return out + ")";
}

std::string IntComponents(std::initializer_list<int> values) {
  std::string out = "(";
  bool first = true;
  for (int v : values) {
    if (!first) out += ", ";
    out += std::to_string(v);
    first = false;
  }
  return out + ")";
}

// A unit vector orthogonal to a unit vector v.
Vector3 AnyOrthogonal(const Vector3& v) {
  // The cross product with right() vanishes when v lies along the x axis, so up() takes over
  // there. For v = (1, 0, 0) the first product is zero and the second gives (0, 0, 1).
  Vector3 o = Vector3::Cross(v, Vector3::right());
  if (o.sqrMagnitude() < 1e-6f) o = Vector3::Cross(v, Vector3::up());
  return o.normalized();
}

// The shared spring of the vector SmoothDamp functions.
template <class V>
V SmoothDampVector(const V& current, V target, V& currentVelocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
  // Written as a negation so that NaN also returns early. No time has passed, so currentVelocity
  // stays as it was.
  if (!(deltaTime > 0.0f)) return current;
  // The floor keeps omega finite for a zero or negative smoothTime.
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates e^-x without calling std::exp. For x = 1 the divisor is 2.715, giving 0.3683
  // against the true 0.3679.
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  V change = current - target;
  // target is moved below when the distance is capped, so the real goal is kept for the overshoot
  // test.
  const V originalTo = target;
  // The cap is on distance, not velocity: with maxSpeed 10 and smoothTime 0.3 the spring feels at
  // most 3 units of offset. An infinite maxSpeed leaves the offset uncapped.
  const float maxChange = maxSpeed * smoothTime;
  const float sqrMag = change.sqrMagnitude();
  if (sqrMag > maxChange * maxChange) change = change / std::sqrt(sqrMag) * maxChange;
  // Rebuilt from the capped offset, so the spring pulls towards a nearer point on the same line.
  target = current - change;
  // temp uses the velocity from before this step, so it must be computed before currentVelocity is
  // overwritten; both the new velocity and the new position depend on it.
  const V temp = (currentVelocity + change * omega) * deltaTime;
  currentVelocity = (currentVelocity - temp * omega) * exp;
  V output = target + (change + temp) * exp;
  // Never pass the original target.
  if (V::Dot(originalTo - current, output - originalTo) > 0.0f) {
    // A positive dot product means output lies beyond the goal as seen from current. The velocity
    // is cleared as well, or the next call would carry the motion past it again.
    output = originalTo;
    currentVelocity = V::zero();
  }
  return output;
}

// Steps a fixed distance along the line to target. From (0, 0) to (3, 4) the squared distance is
// 25, so a step of 2 gives (1.2, 1.6) and a step of 5 or more gives target itself. A negative step
// moves away: -1 gives (-0.6, -0.8).
template <class V>
V MoveTowardsVector(const V& current, const V& target, float maxDistanceDelta) {
  const V diff = target - current;
  const float sqrDist = diff.sqrMagnitude();
  // The zero test also protects the division below, which a negative step would otherwise reach
  // with no direction to follow.
  if (sqrDist == 0.0f || (maxDistanceDelta >= 0.0f && sqrDist <= maxDistanceDelta * maxDistanceDelta)) return target;
  return current + diff / std::sqrt(sqrDist) * maxDistanceDelta;
}

// Angle in degrees from atan2(|a x b|, a . b) in double: accurate for small angles too.
float AngleFromParts(double sqrMagProduct, double cross, double dot, double epsilonNormalSqrt) {
  // The root of the product of squared lengths is the product of the lengths, which is what the
  // threshold is compared with.
  if (std::sqrt(sqrMagProduct) < epsilonNormalSqrt) return 0.0f;
  return static_cast<float>(std::atan2(cross, dot) * (180.0 / 3.14159265358979323846));
}

// The absolute value of the 2D cross product drops the turning direction, so results run from 0 to
// 180 and SignedAngle has to add the sign.
float AngleBetween(const Vector2& a, const Vector2& b) {
  const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
  return AngleFromParts((ax * ax + ay * ay) * (bx * bx + by * by), std::fabs(ax * by - ay * bx), ax * bx + ay * by,
                        Vector2::kEpsilonNormalSqrt);
}

float AngleBetween(const Vector3& a, const Vector3& b) {
  // Components are widened before they are multiplied, so squares of very small or very large
  // floats neither vanish nor overflow.
  const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
  const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
  return AngleFromParts((ax * ax + ay * ay + az * az) * (bx * bx + by * by + bz * bz),
                        std::sqrt(cx * cx + cy * cy + cz * cz), ax * bx + ay * by + az * bz,
                        Vector3::kEpsilonNormalSqrt);
}

// Divisor known to be non-zero; INT_MIN / -1 wraps instead of trapping.
int DivNonZero(int a, int b) { return b == -1 ? math_detail::WrapSub(0, a) : a / b; }

}  // namespace

// ---- Vector2 ----

float Vector2::operator[](int index) const {
  switch (index) {
    case 0: return x;
    case 1: return y;
    default: return BadFloatIndex("Vector2", index);
  }
}

// Reads on a non-const vector come through here too, so the bad slot must hold 0 for them as well.
float& Vector2::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    default: return BadFloatIndex("Vector2", index);
  }
}

Vector2 Vector2::normalized() const {
  const float mag = magnitude();
  // A vector too short to have a dependable direction becomes zero, so callers that need a unit
  // vector must check for that.
  return mag > kEpsilon ? *this / mag : zero();
}

std::string Vector2::ToString() const { return Components({x, y}, {}); }
std::string Vector2::ToString(std::string_view format) const {
  return Components({x, y}, format);
}

float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }

Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector2 Vector2::LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
  // At t = 1 the result is a + (b - a), which rounding can leave slightly off b.
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
  return MoveTowardsVector(current, target, maxDistanceDelta);
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
  const float sqrMag = v.sqrMagnitude();
  // Comparing squares saves the root for vectors already short enough. (3, 4) limited to 2 has 25
  // > 4 and becomes (1.2, 1.6). Only the square of maxLength is tested, so it is expected to be
  // non-negative.
  if (sqrMag > maxLength * maxLength) return v / std::sqrt(sqrMag) * maxLength;
  return v;
}

Vector2 Vector2::Min(const Vector2& a, const Vector2& b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
Vector2 Vector2::Max(const Vector2& a, const Vector2& b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }

Vector2 Vector2::Reflect(const Vector2& inDirection, const Vector2& inNormal) {
  // inNormal must have unit length, as nothing here divides by its length. Direction (1, -1) on
  // normal (0, 1) has dot -1, so (0, 2) is added and the result is (1, 1).
  return inNormal * (-2.0f * Dot(inNormal, inDirection)) + inDirection;
}

float Vector2::Angle(const Vector2& from, const Vector2& to) { return AngleBetween(from, to); }

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
  // The sign is that of the 2D cross product: from (1, 0) to (0, 1) it is 1, which gives +90.
  return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  return SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

// ---- Vector3 ----

float Vector3::operator[](int index) const {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: return BadFloatIndex("Vector3", index);
  }
}

float& Vector3::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: return BadFloatIndex("Vector3", index);
  }
}

Vector3 Vector3::normalized() const {
  const float mag = magnitude();
  return mag > kEpsilon ? *this / mag : zero();
}

std::string Vector3::ToString() const { return Components({x, y, z}, {}); }
std::string Vector3::ToString(std::string_view format) const {
  return Components({x, y, z}, format);
}

float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
  return MoveTowardsVector(current, target, maxDistanceDelta);
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  const float sqrMag = v.sqrMagnitude();
  if (sqrMag > maxLength * maxLength) return v / std::sqrt(sqrMag) * maxLength;
  return v;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
  const float sqrMag = Dot(onNormal, onNormal);
  if (sqrMag < Mathf::Epsilon) return zero();
  // Dividing by the squared length means onNormal need not be a unit vector. (3, 4, 0) onto (2, 0,
  // 0) has dot 6 and squared length 4, so the factor is 1.5 and the result (3, 0, 0).
  return onNormal * (Dot(v, onNormal) / sqrMag);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  const float sqrMag = Dot(planeNormal, planeNormal);
  // With no usable normal there is nothing to remove, so v comes back whole, whereas Project gives
  // zero.
  if (sqrMag < Mathf::Epsilon) return v;
  return v - planeNormal * (Dot(v, planeNormal) / sqrMag);
}

Vector3 Vector3::Reflect(const Vector3& inDirection, const Vector3& inNormal) {
  return inNormal * (-2.0f * Dot(inNormal, inDirection)) + inDirection;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) { return AngleBetween(from, to); }

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  // The cross product points along the axis of the turn, so its dot with axis tells whether both
  // point to the same side. From right() to up() about forward() it is 1, giving +90.
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b) {
  return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
}
Vector3 Vector3::Max(const Vector3& a, const Vector3& b) {
  return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

// Splits both vectors into length and direction, turns the direction within their common plane and
// blends the lengths separately. From (2, 0, 0) to (0, 4, 0) at t = 0.5 the length is 3 and the
// turn 45 degrees, giving about (2.12, 2.12, 0).
Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
  const float la = a.magnitude(), lb = b.magnitude();
  // A vector this short has no direction to turn, and dividing by its length could blow up.
  if (la < kEpsilon || lb < kEpsilon) return LerpUnclamped(a, b, t);
  const Vector3 da = a / la, db = b / lb;
  // Rounding can push the dot of two unit vectors past 1, where acos returns NaN.
  const float dot = Mathf::Clamp(Dot(da, db), -1.0f, 1.0f);
  const float length = Mathf::LerpUnclamped(la, lb, t);
  // For nearly parallel directions the part of db at right angles to da is almost all rounding
  // error, so a plain blend is used.
  if (dot > 1.0f - 1e-6f) return LerpUnclamped(da, db, t).normalized() * length;
  // Opposite directions share no single plane, so an arbitrary perpendicular chooses the way
  // round.
  const Vector3 perp = dot < -1.0f + 1e-6f ? AnyOrthogonal(da) : (db - da * dot).normalized();
  const float theta = std::acos(dot) * t;
  return (da * std::cos(theta) + perp * std::sin(theta)) * length;
}

// Uses the same split into direction and length as SlerpUnclamped, but limits each by an absolute
// amount instead of a fraction, so the direction may arrive before the length does.
Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
  const float la = current.magnitude(), lb = target.magnitude();
  if (la < kEpsilon || lb < kEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);
  const Vector3 da = current / la, db = target / lb;
  const float dot = Mathf::Clamp(Dot(da, db), -1.0f, 1.0f);
  const float length = Mathf::MoveTowards(la, lb, maxMagnitudeDelta);
  const float angle = std::acos(dot);
  // Returning the target direction itself avoids the rounding of cos and sin on arrival.
  if (maxRadiansDelta >= angle) return db * length;
  // Limits a negative turn to the point opposite target. With 60 degrees between the vectors the
  // lowest theta is -120 degrees; going further would start to approach target from the other
  // side.
  const float theta = Mathf::Max(maxRadiansDelta, -(Mathf::PI - angle));
  const bool parallel = dot > 1.0f - 1e-6f || dot < -1.0f + 1e-6f;
  const Vector3 perp = parallel ? AnyOrthogonal(da) : (db - da * dot).normalized();
  return (da * std::cos(theta) + perp * std::sin(theta)) * length;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  return SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

// The normal is settled first because the tangent is projected against it. A zero normal falls
// back to right(), and a tangent that is zero or parallel to the normal is replaced by an
// arbitrary perpendicular, so both outputs end up with unit length.
void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
  normal = normal.normalized();
  if (normal == zero()) normal = right();
  tangent = ProjectOnPlane(tangent, normal).normalized();
  if (tangent == zero()) tangent = AnyOrthogonal(normal);
}

// ---- Vector4 ----

float Vector4::operator[](int index) const {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: return BadFloatIndex("Vector4", index);
  }
}

float& Vector4::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: return BadFloatIndex("Vector4", index);
  }
}

Vector4 Vector4::normalized() const {
  const float mag = magnitude();
  return mag > kEpsilon ? *this / mag : zero();
}

std::string Vector4::ToString() const { return Components({x, y, z, w}, {}); }
std::string Vector4::ToString(std::string_view format) const {
  return Components({x, y, z, w}, format);
}

float Vector4::Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }

Vector4 Vector4::Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector4 Vector4::LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
  return MoveTowardsVector(current, target, maxDistanceDelta);
}

Vector4 Vector4::Project(const Vector4& a, const Vector4& b) {
  const float sqrMag = Dot(b, b);
  // Guards the division: a nearly zero b has no direction to project onto.
  if (sqrMag < Mathf::Epsilon) return zero();
  return b * (Dot(a, b) / sqrMag);
}

Vector4 Vector4::Min(const Vector4& a, const Vector4& b) {
  return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
}
Vector4 Vector4::Max(const Vector4& a, const Vector4& b) {
  return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
}

// ---- Vector2Int ----

int Vector2Int::operator[](int index) const {
  switch (index) {
    case 0: return x;
    case 1: return y;
    default: return BadIntIndex("Vector2Int", index);
  }
}

int& Vector2Int::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    default: return BadIntIndex("Vector2Int", index);
  }
}

float Vector2Int::magnitude() const {
  // Squares of large ints do not fit an int, so the sum is formed in double, unlike
  // sqrMagnitude(), which wraps.
  const double dx = x, dy = y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

// The lower bound is applied first, so max wins if the bounds are crossed: 5 with min 8 and max 3
// becomes 8, then 3.
void Vector2Int::Clamp(const Vector2Int& min, const Vector2Int& max) {
  x = Mathf::Min(max.x, Mathf::Max(min.x, x));
  y = Mathf::Min(max.y, Mathf::Max(min.y, y));
}

std::string Vector2Int::ToString() const { return IntComponents({x, y}); }

float Vector2Int::Distance(const Vector2Int& a, const Vector2Int& b) {
  // One operand is widened before the subtraction, so the difference between far apart ints does
  // not overflow.
  const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

Vector2Int Vector2Int::Min(const Vector2Int& a, const Vector2Int& b) {
  return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
}
Vector2Int Vector2Int::Max(const Vector2Int& a, const Vector2Int& b) {
  return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
}

Vector2Int operator/(const Vector2Int& a, int d) {
  if (d == 0) {
    math_detail::ReportError("Vector2Int divided by zero");
    return Vector2Int::zero();
  }
  // Integer division truncates towards zero, so (-7, 7) / 2 is (-3, 3).
  return {DivNonZero(a.x, d), DivNonZero(a.y, d)};
}

Vector2Int Vector2Int::FloorToInt(const Vector2& v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
Vector2Int Vector2Int::CeilToInt(const Vector2& v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
Vector2Int Vector2Int::RoundToInt(const Vector2& v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }

// ---- Vector3Int ----

int Vector3Int::operator[](int index) const {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: return BadIntIndex("Vector3Int", index);
  }
}

int& Vector3Int::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: return BadIntIndex("Vector3Int", index);
  }
}

float Vector3Int::magnitude() const {
  const double dx = x, dy = y, dz = z;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// Each axis is bounded separately, with max winning over min as in Vector2Int::Clamp.
void Vector3Int::Clamp(const Vector3Int& min, const Vector3Int& max) {
  x = Mathf::Min(max.x, Mathf::Max(min.x, x));
  y = Mathf::Min(max.y, Mathf::Max(min.y, y));
  z = Mathf::Min(max.z, Mathf::Max(min.z, z));
}

std::string Vector3Int::ToString() const { return IntComponents({x, y, z}); }

float Vector3Int::Distance(const Vector3Int& a, const Vector3Int& b) {
  const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y,
               dz = static_cast<double>(a.z) - b.z;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

Vector3Int Vector3Int::Min(const Vector3Int& a, const Vector3Int& b) {
  return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
}
Vector3Int Vector3Int::Max(const Vector3Int& a, const Vector3Int& b) {
  return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
}

Vector3Int operator/(const Vector3Int& a, int d) {
  // Checked once for the whole vector, so one report is made rather than one per component.
  if (d == 0) {
    math_detail::ReportError("Vector3Int divided by zero");
    return Vector3Int::zero();
  }
  return {DivNonZero(a.x, d), DivNonZero(a.y, d), DivNonZero(a.z, d)};
}

Vector3Int Vector3Int::FloorToInt(const Vector3& v) {
  return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
}
Vector3Int Vector3Int::CeilToInt(const Vector3& v) {
  return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
}
Vector3Int Vector3Int::RoundToInt(const Vector3& v) {
  return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
}

// Streaming goes through ToString(), so a precision set on the stream does not change the digits.
std::ostream& operator<<(std::ostream& os, const Vector2& v) { return os << v.ToString(); }
std::ostream& operator<<(std::ostream& os, const Vector3& v) { return os << v.ToString(); }
std::ostream& operator<<(std::ostream& os, const Vector4& v) { return os << v.ToString(); }
// The integer vectors need their own overloads, or they would convert implicitly and print as
// floats.
std::ostream& operator<<(std::ostream& os, const Vector2Int& v) { return os << v.ToString(); }
std::ostream& operator<<(std::ostream& os, const Vector3Int& v) { return os << v.ToString(); }

}  // namespace engine
