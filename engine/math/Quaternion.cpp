/*
 * Converts rotations between unit quaternions and Euler angles, angle and axis, or directions, and
 * blends between two of them. Trigonometry runs on half angles, mostly in double, and is narrowed
 * to float at the end. Since q and -q are the same rotation, blending flips an end whose dot
 * product is negative, and Angle ignores the sign. Interpolated results pass through Normalize,
 * which turns a vanishing quaternion into the identity.
 */
#include "engine/math/Quaternion.h"

#include <cmath>
#include <ostream>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

thread_local float badSlot = 0.0f;

float& BadIndex(int index) {
  math_detail::ReportError("Quaternion index out of range: " + std::to_string(index));
  badSlot = 0.0f;
  return badSlot;
}

Quaternion Negated(const Quaternion& q) { return {-q.x, -q.y, -q.z, -q.w}; }

// Angle in degrees wrapped into [0, 360).
float WrapDegrees(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a < 0.0) a += 360.0;
  const float f = static_cast<float>(a);
  // A tiny negative angle such as -1e-10 becomes 359.9999999999, which rounds to 360 as a float;
  // returning 0 keeps the range half open.
  return f >= 360.0f ? 0.0f : f;
}

// Rotation of an orthonormal basis given as matrix columns.
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
  const float m00 = r.x, m10 = r.y, m20 = r.z;
  const float m01 = u.x, m11 = u.y, m21 = u.z;
  const float m02 = f.x, m12 = f.y, m22 = f.z;
  const float trace = m00 + m11 + m22;
  float qx, qy, qz, qw;
  // The trace is 4w² - 1, so a positive one means w is large enough to divide by. Otherwise the
  // largest diagonal entry picks the largest of x, y and z as divisor. For a half turn about x the
  // diagonal is (1, -1, -1): the next branch gets s = 4, qx = 1 and qw = 0.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f, inv = 1.0f / s;
    qw = 0.25f * s;
    qx = (m21 - m12) * inv;
    qy = (m02 - m20) * inv;
    qz = (m10 - m01) * inv;
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f, inv = 1.0f / s;
    qw = (m21 - m12) * inv;
    qx = 0.25f * s;
    qy = (m01 + m10) * inv;
    qz = (m02 + m20) * inv;
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f, inv = 1.0f / s;
    qw = (m02 - m20) * inv;
    qx = (m01 + m10) * inv;
    qy = 0.25f * s;
    qz = (m12 + m21) * inv;
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f, inv = 1.0f / s;
    qw = (m10 - m01) * inv;
    qx = (m02 + m20) * inv;
    qy = (m12 + m21) * inv;
    qz = 0.25f * s;
  }
  const float n = 1.0f / std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
  return {qx * n, qy * n, qz * n, qw * n};
}

// A unit vector orthogonal to a unit vector v.
Vector3 AnyOrthogonal(const Vector3& v) {
  Vector3 o = Vector3::Cross(v, Vector3::right());
  // When v lies nearly along right the first cross product vanishes, but the one with up can't.
  if (o.sqrMagnitude() < 1e-6f) o = Vector3::Cross(v, Vector3::up());
  return o.normalized();
}

}  // namespace

float Quaternion::operator[](int index) const {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: return BadIndex(index);
  }
}

float& Quaternion::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: return BadIndex(index);
  }
}

Vector3 Quaternion::eulerAngles() const {
  double qx = x, qy = y, qz = z, qw = w;
  const double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
  if (n < 1e-30) return Vector3::zero();
  qx /= n; qy /= n; qz /= n; qw /= n;

  // Rotation matrix R = Ry * Rx * Rz; only the entries the angles depend on.
  const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
  const double m01 = 2.0 * (qx * qy - qw * qz);
  const double m02 = 2.0 * (qx * qz + qw * qy);
  const double m12 = 2.0 * (qy * qz - qw * qx);
  const double m20 = 2.0 * (qx * qz - qw * qy);
  const double m21 = 2.0 * (qy * qz + qw * qx);
  const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);

  // The cosine of the pitch, never negative, so pitch stays within -90 to 90 before wrapping. Near
  // 0, yaw and roll turn about the same line: at pitch 90, yaw 30 and roll 10, m00 and m20 hold
  // cos 20 and -sin 20, giving yaw 20 and roll 0.
  const double cosX = std::sqrt(m02 * m02 + m22 * m22);
  const double ax = std::atan2(-m12, cosX);
  // Looking straight up or down: put the whole yaw in y and leave z at 0.
  const double ay = cosX < 1e-6 ? std::atan2(-m20, m00) : std::atan2(m02, m22);
  // z from the y just chosen, so the three angles always rebuild this rotation.
  const double cy = std::cos(ay), sy = std::sin(ay);
  // Undoing the yaw leaves cos z and -sin z in the first row of the matrix.
  const double az = std::atan2(sy * m21 - cy * m01, cy * m00 - sy * m20);
  return {WrapDegrees(ax * kRadToDeg), WrapDegrees(ay * kRadToDeg), WrapDegrees(az * kRadToDeg)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  const Quaternion q = normalized();
  // Rounding can push w just past 1, where acos would give NaN. Negative w yields angles above
  // 180: -0.5 gives 240.
  const double qw = q.w > 1.0f ? 1.0 : (q.w < -1.0f ? -1.0 : q.w);
  angle = static_cast<float>(2.0 * std::acos(qw) * kRadToDeg);
  const double s = std::sqrt(1.0 - qw * qw);
  if (s < 1e-6) {
    axis = Vector3::right();
  } else {
    axis = Vector3(static_cast<float>(q.x / s), static_cast<float>(q.y / s), static_cast<float>(q.z / s));
  }
}

std::string Quaternion::ToString() const { return ToString({}); }

std::string Quaternion::ToString(std::string_view format) const {
  auto f = [format](float v) { return math_detail::FormatComponent(v, format, "F5"); };
  return "(" + f(x) + ", " + f(y) + ", " + f(z) + ", " + f(w) + ")";
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  const double hx = ex * kDegToRad * 0.5, hy = ey * kDegToRad * 0.5, hz = ez * kDegToRad * 0.5;
  const double sx = std::sin(hx), cx = std::cos(hx);
  const double sy = std::sin(hy), cy = std::cos(hy);
  const double sz = std::sin(hz), cz = std::cos(hz);
  // qy * qx * qz, expanded.
  const double rx = cy * sx * cz + sy * cx * sz;
  const double ry = sy * cx * cz - cy * sx * sz;
  const double rz = cy * cx * sz - sy * sx * cz;
  const double rw = cy * cx * cz + sy * sx * sz;
  return {static_cast<float>(rx), static_cast<float>(ry), static_cast<float>(rz), static_cast<float>(rw)};
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
  const double ax = axis.x, ay = axis.y, az = axis.z;
  const double len = std::sqrt(ax * ax + ay * ay + az * az);
  if (len < 1e-20) return identity();
  const double half = angle * kDegToRad * 0.5;
  // Dividing by the length here lets the axis have any nonzero scale. The angle isn't wrapped: 360
  // gives w = -1, which operator== does not match with identity.
  const double s = std::sin(half) / len;
  return {static_cast<float>(ax * s), static_cast<float>(ay * s), static_cast<float>(az * s),
          static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
  const float fm = forward.magnitude();
  // Written as a negated test so that a NaN length also returns identity.
  if (!(fm > Vector3::kEpsilon)) return identity();
  const Vector3 f = forward * (1.0f / fm);
  Vector3 r = Vector3::Cross(upwards, f);
  const float rr = r.sqrMagnitude();
  // Also catches a zero `upwards`, which leaves no sideways axis to build on.
  if (rr < 1e-12f) return FromToRotation(Vector3::forward(), f);
  r = r * (1.0f / std::sqrt(rr));
  const Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& fromDirection, const Vector3& toDirection) {
  const Vector3 a = fromDirection.normalized(), b = toDirection.normalized();
  if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
  const float d = Vector3::Dot(a, b);
  // Opposite directions have no unique axis, and the formula below would shrink to zero. With w =
  // 0, any orthogonal axis gives a half turn.
  if (d < -1.0f + 1e-6f) {
    const Vector3 axis = AnyOrthogonal(a);
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  const Vector3 c = Vector3::Cross(a, b);
  // Normalizing (a x b, 1 + a.b) halves the angle without trigonometry. From +x to +y it is (0, 0,
  // 1, 1), which becomes (0, 0, 0.7071, 0.7071), a quarter turn about z.
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  float dot = Dot(a, b);
  const Quaternion end = dot < 0.0f ? Negated(b) : b;
  dot = std::fabs(dot);
  float s0, s1;
  // Near 1, sinTheta is too small to divide by, and linear weights are close enough. This also
  // keeps a dot rounded above 1 away from acos.
  if (dot > 0.9995f) {
    s0 = 1.0f - t;
    s1 = t;
  } else {
    // sin((1 - t) theta) = sin theta cos(t theta) - cos theta sin(t theta); sin theta from cos theta.
    const float theta = std::acos(dot), step = t * theta;
    const float sinTheta = static_cast<float>(std::sqrt(1.0 - static_cast<double>(dot) * dot));
    s1 = std::sin(step) / sinTheta;
    s0 = std::cos(step) - dot * s1;
  }
  return Normalize({a.x * s0 + end.x * s1, a.y * s0 + end.y * s1, a.z * s0 + end.z * s1, a.w * s0 + end.w * s1});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  // Without the flip, halfway between q and -q would sum to zero and normalize to identity.
  const Quaternion end = Dot(a, b) < 0.0f ? Negated(b) : b;
  const float s = 1.0f - t;
  return Normalize({a.x * s + end.x * t, a.y * s + end.y * t, a.z * s + end.z * t, a.w * s + end.w * t});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  const float dot = Dot(from, to);
  const float d = Mathf::Min(std::fabs(dot), 1.0f);
  if (d > 1.0f - kEpsilon) return to;  // no angle between them
  // Negative, oversized or NaN steps go this way. A step of -10 with 30 degrees between the ends
  // gives t = -1/3, turning away. The angle can't be 0 here, because Angle uses the same cutoff as
  // the early return above.
  if (!(maxDegreesDelta >= 0.0f && maxDegreesDelta <= 180.0f)) {
    const float angle = Angle(from, to);
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
  }
  // The step as a half angle h against the half angle t between them: cos h <= cos t reaches `to`;
  // else the slerp weights sin(t - h) / sin t and sin h / sin t, from cos t alone (no inverse cosine).
  // Agents turn by the same step many times a frame, so its sine and cosine are kept.
  static thread_local float lastDelta = 0.0f;
  static thread_local double cosH = 1.0, sinH = 0.0;
  // The three cached values must change together; their initial values already match a step of 0.
  if (maxDegreesDelta != lastDelta) {
    const double h = maxDegreesDelta * kDegToRad * 0.5;
    cosH = std::cos(h);
    sinH = std::sin(h);
    lastDelta = maxDegreesDelta;
  }
  const Quaternion end = dot < 0.0f ? Negated(to) : to;
  if (cosH <= d) return Normalize(end);
  const double sinT = std::sqrt(1.0 - static_cast<double>(d) * d);
  // For ends 90 degrees apart and a step of 30, t = 45 and h = 15: s1 = 0.2588 / 0.7071 = 0.366
  // and s0 = 0.9659 - 0.2588 = 0.7071.
  const double s1 = sinH / sinT, s0 = cosH - d * s1;
  const Quaternion q{static_cast<float>(from.x * s0 + end.x * s1), static_cast<float>(from.y * s0 + end.y * s1),
                     static_cast<float>(from.z * s0 + end.z * s1), static_cast<float>(from.w * s0 + end.w * s1)};
  return Normalize(q);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  const float dot = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
  // The cutoff makes rotations less than about 0.16 degrees apart report 0.
  return dot > 1.0f - kEpsilon ? 0.0f : static_cast<float>(std::acos(static_cast<double>(dot)) * 2.0 * kRadToDeg);
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  // Dividing by the squared length inverts non-unit quaternions too: (0, 0, 0, 2) gives w = 2 / 4
  // = 0.5.
  const float n = Dot(q, q);
  if (n < Mathf::Epsilon) return identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  const float mag = std::sqrt(Dot(q, q));
  if (mag < Mathf::Epsilon) return identity();
  const float inv = 1.0f / mag;
  return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) { return os << q.ToString(); }

}  // namespace engine
