/*
 * Computes closest points, containment, overlap, ray hits, penetration and sweeps for spheres,
 * capsules and oriented boxes. Spheres and capsules are handled as a core segment a-b grown by a
 * radius, so pairs of them come down to SegmentSegment and pairs with a box to SegmentToBox, while
 * two boxes go through the separating axes of BoxBoxAxis. Box distances and ray hits are worked
 * out in the box's own frame. Ray and sweep directions must have unit length, because the
 * quadratics leave out the direction's squared length. No state is kept between calls.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics_detail {

namespace {

// Lengths below this are treated as zero before anything is divided by them.
constexpr float kTiny = 1e-6f;

float Dot(const Vector3& a, const Vector3& b) { return Vector3::Dot(a, b); }
Vector3 Cross(const Vector3& a, const Vector3& b) { return Vector3::Cross(a, b); }
float Sq(float v) { return v * v; }
// Component i (0..2) without the checked operator[].
float C(const Vector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
  const Vector3 ab = b - a;
  const float len2 = ab.sqrMagnitude();
  // A sphere's core has a == b, which would otherwise divide by zero here.
  if (len2 <= 1e-12f) return a;
  const float s = std::clamp(Dot(p - a, ab) / len2, 0.f, 1.f);
  return a + ab * s;
}

// Closest points of segments p1q1 and p2q2.
void SegmentSegment(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2, Vector3& c1,
                    Vector3& c2) {
  const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = d1.sqrMagnitude(), e = d2.sqrMagnitude(), f = Dot(d2, r);
  float s = 0.f, t = 0.f;
  if (a <= 1e-12f && e <= 1e-12f) {
    c1 = p1;
    c2 = p2;
    return;
  }
  if (a <= 1e-12f) {
    t = std::clamp(f / e, 0.f, 1.f);
  } else {
    const float c = Dot(d1, r);
    if (e <= 1e-12f) {
      s = std::clamp(-c / a, 0.f, 1.f);
    } else {
      const float b = Dot(d1, d2);
      const float denom = a * e - b * b;
      // Parallel segments make denom vanish. The test is relative to a * e so that it does not
      // depend on the lengths; any s serves then, and 0 is taken.
      s = denom > 1e-12f * a * e ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
      // The best t for this s may fall off the second segment. It is then pinned to that end and s
      // is solved again for it. For (0,0,0)-(4,0,0) against (1,3,0)-(1,1,0), s = 0.25 and t = 1.5;
      // t becomes 1, s stays 0.25, and the closest points are (1,0,0) and (1,1,0).
      t = (b * s + f) / e;
      if (t < 0.f) {
        t = 0.f;
        s = std::clamp(-c / a, 0.f, 1.f);
      } else if (t > 1.f) {
        t = 1.f;
        s = std::clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

// The box axes are perpendicular unit vectors, so three dot products give the local coordinates,
// ToWorld reverses them and lengths are unchanged.
Vector3 ToLocal(const Shape& box, const Vector3& p) {
  const Vector3 d = p - box.a;
  return {Dot(d, box.axis[0]), Dot(d, box.axis[1]), Dot(d, box.axis[2])};
}
Vector3 DirToLocal(const Shape& box, const Vector3& d) {
  return {Dot(d, box.axis[0]), Dot(d, box.axis[1]), Dot(d, box.axis[2])};
}
Vector3 ToWorld(const Shape& box, const Vector3& l) {
  return box.a + box.axis[0] * l.x + box.axis[1] * l.y + box.axis[2] * l.z;
}
Vector3 ClampToBox(const Vector3& l, const Vector3& e) {
  return {std::clamp(l.x, -e.x, e.x), std::clamp(l.y, -e.y, e.y), std::clamp(l.z, -e.z, e.z)};
}

// Squared distance from a local point to the box, zero inside. With extents of 1, the point (3, 0,
// 2) gives 4 + 1 = 5.
float OutsideSq(const Vector3& l, const Vector3& e) {
  float q = 0.f;
  for (int i = 0; i < 3; ++i) {
    const float over = std::fabs(C(l, i)) - C(e, i);
    if (over > 0.f) q += over * over;
  }
  return q;
}

// Parameter in [0, 1] of the point of segment p0 + s*d (box-local) nearest to the box [-e, e].
// The squared distance is convex, and quadratic between the points where the segment
// crosses a face plane, so each stretch between them is minimised exactly.
float SegmentBoxParam(const Vector3& p0, const Vector3& d, const Vector3& e) {
  // Room for both ends of the segment plus at most two face crossings on each of three axes.
  float cuts[8];
  int n = 0;
  cuts[n++] = 0.f;
  cuts[n++] = 1.f;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(C(d, i)) < 1e-12f) continue;
    for (float sign : {-1.f, 1.f}) {
      const float s = (sign * C(e, i) - C(p0, i)) / C(d, i);
      if (s > 0.f && s < 1.f) cuts[n++] = s;
    }
  }
  for (int i = 1; i < n; ++i)  // at most 8 values
    for (int j = i; j > 0 && cuts[j - 1] > cuts[j]; --j) std::swap(cuts[j - 1], cuts[j]);
  float bestS = 0.f, bestQ = OutsideSq(p0, e);
  auto consider = [&](float s) {
    const float q = OutsideSq(p0 + d * s, e);
    if (q < bestQ) {
      bestQ = q;
      bestS = s;
    }
  };
  consider(1.f);
  for (int k = 0; k + 1 < n; ++k) {
    const float lo = cuts[k], hi = cuts[k + 1];
    if (hi <= lo) continue;
    // No face plane is crossed within a stretch, so the midpoint tells which side of each face the
    // whole stretch lies on. An axis on which it lies between the faces adds nothing to the
    // distance.
    const float mid = 0.5f * (lo + hi);
    float A = 0.f, B = 0.f;
    for (int i = 0; i < 3; ++i) {
      const float x = C(p0, i) + mid * C(d, i);
      float c;
      if (x > C(e, i)) c = C(e, i);
      else if (x < -C(e, i)) c = -C(e, i);
      else continue;
      A += C(d, i) * C(d, i);
      B += 2.f * C(d, i) * (C(p0, i) - c);
    }
    // The squared distance here is A*s*s + B*s plus a constant, least at -B / 2A. From (-3, 2, 0)
    // with d = (6, 0, 0) and extents of 1, the cuts are 1/3 and 2/3; the first stretch has A = 36
    // and B = -24, so s = 1/3 at squared distance 1. When A is 0 the distance is constant, and the
    // neighbouring values cover it.
    if (A > 0.f) consider(std::clamp(-B / (2.f * A), lo, hi));
  }
  return bestS;
}

SegmentClosest SegmentToBox(const Vector3& p0, const Vector3& p1, const Shape& box) {
  const Vector3 l0 = ToLocal(box, p0);
  const Vector3 d = ToLocal(box, p1) - l0;
  const float s = SegmentBoxParam(l0, d, box.ext);
  const Vector3 onSeg = l0 + d * s;
  const Vector3 onBox = ClampToBox(onSeg, box.ext);
  SegmentClosest out;
  out.distance = (onSeg - onBox).magnitude();
  out.onSegment = ToWorld(box, onSeg);
  out.onShape = ToWorld(box, onBox);
  return out;
}

// Ray against a sphere; false when the origin is strictly inside or the sphere is missed.
bool RaySphere(const Vector3& c, float r, const Vector3& o, const Vector3& d, float maxDistance, float& t,
               Vector3& normal) {
  const Vector3 m = o - c;
  const float b = Dot(m, d);
  const float cc = m.sqrMagnitude() - r * r;
  // cc is negative inside the sphere, and b is not negative when the ray heads away or sideways.
  if (cc < 0.f || b >= 0.f) return false;
  const float disc = b * b - cc;
  if (disc < 0.f) return false;
  // The nearer root is the entry point: from (-5, 0, 0) along +x at a unit sphere on the origin, b
  // = -5, cc = 24 and disc = 1, so th = 4. The max absorbs rounding when the ray starts on the
  // surface.
  const float th = std::max(0.f, -b - std::sqrt(disc));
  if (th > maxDistance) return false;
  t = th;
  normal = (o + d * th - c).normalized();
  // A sphere of radius zero is hit at its centre, which gives no direction, so the normal faces
  // back along the ray.
  if (normal == Vector3::zero()) normal = -d;
  return true;
}

bool RayCapsule(const Vector3& a, const Vector3& b, float r, const Vector3& o, const Vector3& d, float maxDistance,
                float& t, Vector3& normal) {
  const Vector3 ab = b - a;
  const float len = ab.magnitude();
  if (len < kTiny) return RaySphere(a, r, o, d, maxDistance, t, normal);
  // An origin between the caps can be outside both end spheres and yet inside the capsule; without
  // this test the ray would report a cap from within.
  if ((o - ClosestOnSegment(o, a, b)).sqrMagnitude() < r * r) return false;
  bool hit = false;
  float best = maxDistance;
  Vector3 n;
  float th;
  if (RaySphere(a, r, o, d, best, th, n)) { best = th; normal = n; hit = true; }
  if (RaySphere(b, r, o, d, best, th, n) && (!hit || th < best)) { best = th; normal = n; hit = true; }
  const Vector3 m = ab / len;
  const Vector3 ao = o - a;
  const float dpar = Dot(d, m), opar = Dot(ao, m);
  // With the parts along the axis removed, the side becomes a ray against a circle. A ray parallel
  // to the axis has A near 0 and can meet only the caps.
  const Vector3 dperp = d - m * dpar, operp = ao - m * opar;
  const float A = dperp.sqrMagnitude();
  const float B = Dot(operp, dperp);
  const float C = operp.sqrMagnitude() - r * r;
  if (A > 1e-12f && C >= 0.f && B < 0.f) {
    const float disc = B * B - A * C;
    if (disc >= 0.f) {
      th = std::max(0.f, (-B - std::sqrt(disc)) / A);
      const float axial = opar + th * dpar;
      // The cylinder is endless in the formula, so a hit counts only between the core's ends;
      // beyond them the caps decide.
      if (axial >= 0.f && axial <= len && th <= best) {
        best = th;
        normal = (o + d * th - (a + m * axial)).normalized();
        hit = true;
      }
    }
  }
  if (hit) t = best;
  return hit;
}

bool RayBox(const Shape& box, const Vector3& o, const Vector3& d, float maxDistance, float& t, Vector3& normal) {
  const Vector3 lo = ToLocal(box, o);
  const Vector3 ld = DirToLocal(box, d);
  const Vector3& e = box.ext;
  if (std::fabs(lo.x) < e.x && std::fabs(lo.y) < e.y && std::fabs(lo.z) < e.z) return false;
  float tmin = -std::numeric_limits<float>::infinity();
  float tmax = std::numeric_limits<float>::infinity();
  int face = -1;
  // On each axis the ray is between the two faces from t1 to t2. It hits if the latest entry is no
  // later than the earliest exit, and the axis entered last gives the face. From (-5, 0, 0) along
  // +x with extents of 1, the span is 4 to 6, so the hit is at 4 on the -x face.
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(C(ld, i)) < 1e-12f) {
      if (std::fabs(C(lo, i)) > C(e, i)) return false;
      continue;
    }
    float t1 = (-C(e, i) - C(lo, i)) / C(ld, i);
    float t2 = (C(e, i) - C(lo, i)) / C(ld, i);
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tmin) {
      tmin = t1;
      face = i;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (tmax < 0.f || face < 0) return false;
  float sign;
  if (tmin < 0.f) {
    // The origin lies on the surface: the face it touches.
    tmin = 0.f;
    float most = -1.f;
    for (int i = 0; i < 3; ++i) {
      // Ratios make sides of different lengths comparable: with extents (2, 1, 1) the point (1.5,
      // 1, 0) gives 0.75 and 1, so y is the touched face. A flat axis counts as touched.
      const float k = C(e, i) > 0.f ? std::fabs(C(lo, i)) / C(e, i) : std::numeric_limits<float>::infinity();
      if (k > most) {
        most = k;
        face = i;
      }
    }
    sign = C(lo, face) >= 0.f ? 1.f : -1.f;
  } else {
    sign = C(ld, face) > 0.f ? -1.f : 1.f;
  }
  if (tmin > maxDistance) return false;
  t = tmin;
  normal = box.axis[face] * sign;
  return true;
}

// Half the width of the box's shadow on the unit vector n: for an unrotated box with extents (1,
// 2, 3) and n = (0.6, 0.8, 0) it is 0.6 + 1.6 = 2.2.
float BoxRadiusAlong(const Shape& box, const Vector3& n) {
  return box.ext.x * std::fabs(Dot(box.axis[0], n)) + box.ext.y * std::fabs(Dot(box.axis[1], n)) +
         box.ext.z * std::fabs(Dot(box.axis[2], n));
}

// Least overlap of two boxes over the separating-axis candidates (negative: separated along it);
// the normal points from b2 to b1.
float BoxBoxAxis(const Shape& b1, const Shape& b2, Vector3& normal, bool stopAtGap) {
  float best = std::numeric_limits<float>::infinity();
  auto test = [&](Vector3 n, float bias) {
    const float len = n.magnitude();
    // Parallel edges have no usable cross product; the axis is skipped and the search goes on.
    if (len < kTiny) return true;
    n = n / len;
    const float dist = Dot(b1.a - b2.a, n);
    const float overlap = BoxRadiusAlong(b1, n) + BoxRadiusAlong(b2, n) - std::fabs(dist);
    // The bias makes edge axes lose near ties to face axes, which keeps the normal from flipping
    // between almost equal choices.
    if (overlap + bias < best) {
      best = overlap + bias;
      normal = dist >= 0.f ? n : -n;
    }
    // One gap proves the boxes apart, which is enough for Overlap. BoxBox goes on through the
    // remaining axes because it needs the least overlap and its normal.
    return !(stopAtGap && overlap < 0.f);
  };
  for (int i = 0; i < 3; ++i)
    if (!test(b1.axis[i], 0.f) || !test(b2.axis[i], 0.f)) return best;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!test(Cross(b1.axis[i], b2.axis[j]), 1e-4f)) return best;
  return best;
}

bool InsideClosed(const Shape& box, const Vector3& p, float tol) {
  const Vector3 l = ToLocal(box, p);
  return std::fabs(l.x) <= box.ext.x + tol && std::fabs(l.y) <= box.ext.y + tol && std::fabs(l.z) <= box.ext.z + tol;
}

void Corners(const Shape& box, Vector3 out[8]) {
  for (int k = 0; k < 8; ++k)
    out[k] = ToWorld(box, {(k & 1) ? box.ext.x : -box.ext.x, (k & 2) ? box.ext.y : -box.ext.y,
                           (k & 4) ? box.ext.z : -box.ext.z});
}

// The contact point is the mean of the corners of each box that lie in the other, so a box resting
// flat on a larger one is touched at the centre of its bottom face. For separated boxes the
// tolerance grows by the gap, so corners facing each other across it can still count.
Contact BoxBox(const Shape& b1, const Shape& b2) {
  Contact c;
  c.depth = BoxBoxAxis(b1, b2, c.normal, false);
  Vector3 corners[8];
  Vector3 sum;
  int count = 0;
  const float tol = std::max(0.f, -c.depth) + 1e-4f;
  Corners(b1, corners);
  for (const Vector3& p : corners)
    if (InsideClosed(b2, p, tol)) { sum += p; ++count; }
  Corners(b2, corners);
  for (const Vector3& p : corners)
    if (InsideClosed(b1, p, tol)) { sum += p; ++count; }
  // Crossed edges can touch with no corner inside either box; the midpoint between each box's
  // nearest points to the other's centre stands in.
  c.point = count ? sum / static_cast<float>(count) : (ClosestPoint(b2, b1.a) + ClosestPoint(b1, b2.a)) * 0.5f;
  return c;
}

// A capsule core (segment p0 p1, radius r) against a box; the normal points from the box.
Contact RoundedBox(const Vector3& p0, const Vector3& p1, float r, const Shape& box) {
  Contact c;
  const SegmentClosest sc = SegmentToBox(p0, p1, box);
  if (sc.distance > kTiny) {
    c.normal = (sc.onSegment - sc.onShape) / sc.distance;
    // Negative while apart: radius 0.5 at distance 0.3 gives 0.2, at distance 0.8 it gives -0.3.
    c.depth = r - sc.distance;
    c.point = sc.onShape;
    return c;
  }
  // The core reaches into the box: the axis of least push-out (box faces, then edge crossings).
  const Vector3 segDir = p1 - p0;
  float best = std::numeric_limits<float>::infinity();
  auto test = [&](Vector3 n, float bias) {
    const float len = n.magnitude();
    if (len < kTiny) return;
    n = n / len;
    for (float sign : {1.f, -1.f}) {
      const Vector3 m = n * sign;
      const float maxB = Dot(box.a, m) + BoxRadiusAlong(box, m);
      const float minS = std::min(Dot(p0, m), Dot(p1, m));
      // How far the core must move along m for its lower end to clear the box. Both signs are
      // tried as the two ways out differ: a core level at x = 0.6 in a box of extent 1 needs 0.4
      // towards +x but 1.6 towards -x.
      const float push = maxB - minS;
      if (push + bias < best) {
        best = push + bias;
        c.normal = m;
        c.depth = push + r;
        const float d0 = Dot(p0, m), d1 = Dot(p1, m);
        // The deeper end marks the contact, or the middle when both ends are level; it is then
        // moved along m onto the box's supporting plane.
        const Vector3 deep = std::fabs(d0 - d1) < 1e-6f ? (p0 + p1) * 0.5f : (d0 < d1 ? p0 : p1);
        c.point = deep + m * (maxB - Dot(deep, m));
      }
    }
  };
  for (int i = 0; i < 3; ++i) test(box.axis[i], 0.f);
  for (int i = 0; i < 3; ++i) test(Cross(segDir, box.axis[i]), 1e-4f);
  return c;
}

// Used when two cores meet and their closest points give no direction: tries the line between the
// centres, then the perpendicular to both cores, then up, so the result is not zero.
Vector3 AnyNormal(const Shape& s1, const Shape& s2) {
  Vector3 n = (s1.centre() - s2.centre()).normalized();
  if (n != Vector3::zero()) return n;
  n = Cross(s1.b - s1.a, s2.b - s2.a).normalized();
  return n != Vector3::zero() ? n : Vector3::up();
}

float BoundingRadius(const Shape& s) {
  return s.rounded() ? s.radius + 0.5f * (s.b - s.a).magnitude() : s.ext.magnitude();
}

}  // namespace

Shape Shape::Sphere(const Vector3& centre, float radius) {
  Shape s;
  s.kind = Kind::Sphere;
  // With both ends equal, a sphere passes through the segment functions as a segment of zero
  // length.
  s.a = s.b = centre;
  s.radius = radius;
  return s;
}

Shape Shape::Capsule(const Vector3& p0, const Vector3& p1, float radius) {
  Shape s;
  s.kind = Kind::Capsule;
  s.a = p0;
  s.b = p1;
  s.radius = radius;
  return s;
}

Shape Shape::Box(const Vector3& centre, const Quaternion& rotation, const Vector3& halfExtents) {
  Shape s;
  s.kind = Kind::Box;
  s.a = s.b = centre;
  s.axis[0] = rotation * Vector3::right();
  s.axis[1] = rotation * Vector3::up();
  s.axis[2] = rotation * Vector3::forward();
  s.ext = halfExtents;
  return s;
}

Bounds Shape::Aabb() const {
  Bounds out;
  if (rounded()) {
    const Vector3 r(radius, radius, radius);
    out.SetMinMax(Vector3::Min(a, b) - r, Vector3::Max(a, b) + r);
  } else {
    float e[3];
    // Adds up how far the three half extents reach along each world axis. A unit half-extent box
    // turned 45 degrees about y reaches about 1.414 on x and z and 1 on y; Bounds takes full
    // sizes, hence the doubling below.
    for (int i = 0; i < 3; ++i)
      e[i] = ext.x * std::fabs(C(axis[0], i)) + ext.y * std::fabs(C(axis[1], i)) + ext.z * std::fabs(C(axis[2], i));
    out = Bounds(a, Vector3(e[0], e[1], e[2]) * 2.f);
  }
  return out;
}

Shape Shape::Translated(const Vector3& d) const {
  Shape s = *this;
  s.a += d;
  s.b += d;
  return s;
}

Vector3 ClosestPoint(const Shape& s, const Vector3& p) {
  if (s.rounded()) {
    const Vector3 c = ClosestOnSegment(p, s.a, s.b);
    const Vector3 d = p - c;
    const float len = d.magnitude();
    return len <= s.radius ? p : c + d * (s.radius / len);
  }
  return ToWorld(s, ClampToBox(ToLocal(s, p), s.ext));
}

// A point exactly on the surface is not contained, the same rule by which the ray tests accept an
// origin there.
bool ContainsStrict(const Shape& s, const Vector3& p) {
  if (s.rounded()) return (p - ClosestOnSegment(p, s.a, s.b)).sqrMagnitude() < s.radius * s.radius;
  const Vector3 l = ToLocal(s, p);
  return std::fabs(l.x) < s.ext.x && std::fabs(l.y) < s.ext.y && std::fabs(l.z) < s.ext.z;
}

SegmentClosest SegmentToShape(const Vector3& p0, const Vector3& p1, const Shape& s) {
  if (!s.rounded()) return SegmentToBox(p0, p1, s);
  SegmentClosest out;
  Vector3 c1, c2;
  SegmentSegment(p0, p1, s.a, s.b, c1, c2);
  const float d = (c1 - c2).magnitude();
  out.onSegment = c1;
  // When the segment touches or enters the shape both points are the same, so callers cannot take
  // a normal from them.
  if (d <= s.radius) {
    out.distance = 0.f;
    out.onShape = c1;
  } else {
    out.distance = d - s.radius;
    out.onShape = c2 + (c1 - c2) * (s.radius / d);
  }
  return out;
}

// An origin strictly inside the shape counts as a miss for all three kinds, and a miss leaves t
// and normal as they were.
bool RayShape(const Shape& s, const Vector3& origin, const Vector3& dir, float maxDistance, float& t,
              Vector3& normal) {
  switch (s.kind) {
    case Shape::Kind::Sphere: return RaySphere(s.a, s.radius, origin, dir, maxDistance, t, normal);
    case Shape::Kind::Capsule: return RayCapsule(s.a, s.b, s.radius, origin, dir, maxDistance, t, normal);
    case Shape::Kind::Box: return RayBox(s, origin, dir, maxDistance, t, normal);
  }
  return false;
}

// Shapes that only touch count as overlapping in each branch.
bool Overlap(const Shape& s1, const Shape& s2) {
  if (s1.rounded() && s2.rounded()) {
    Vector3 c1, c2;
    SegmentSegment(s1.a, s1.b, s2.a, s2.b, c1, c2);
    return (c1 - c2).sqrMagnitude() <= Sq(s1.radius + s2.radius);
  }
  if (s1.rounded()) return SegmentToBox(s1.a, s1.b, s2).distance <= s1.radius;
  if (s2.rounded()) return SegmentToBox(s2.a, s2.b, s1).distance <= s2.radius;
  Vector3 n;
  return BoxBoxAxis(s1, s2, n, true) >= 0.f;
}

// The normal points from s2 to s1, and a negative depth means a gap between them.
Contact Penetrate(const Shape& s1, const Shape& s2) {
  if (s1.rounded() && s2.rounded()) {
    Contact c;
    Vector3 c1, c2;
    SegmentSegment(s1.a, s1.b, s2.a, s2.b, c1, c2);
    const float d = (c1 - c2).magnitude();
    c.normal = d > kTiny ? (c1 - c2) / d : AnyNormal(s1, s2);
    c.depth = s1.radius + s2.radius - d;
    c.point = c2 + c.normal * s2.radius;
    return c;
  }
  if (s1.rounded()) return RoundedBox(s1.a, s1.b, s1.radius, s2);
  if (s2.rounded()) {
    Contact c = RoundedBox(s2.a, s2.b, s2.radius, s1);
    // RoundedBox gives the normal away from the box, which is s1 here, so it is turned round to
    // keep the s2-to-s1 rule.
    c.normal = -c.normal;
    return c;
  }
  return BoxBox(s1, s2);
}

// The moving shape must be a sphere or capsule, since only its core and radius are used. Shapes
// that touch or overlap at the start set startOverlap and return false, so a caller has to check
// both results.
bool Sweep(const Shape& moving, const Vector3& dir, float maxDistance, const Shape& target, SweepHit& hit,
           bool& startOverlap) {
  startOverlap = false;
  const float r = moving.radius;
  // A sphere against a sphere or capsule is a ray against the target grown by the radius.
  if (moving.kind == Shape::Kind::Sphere && target.rounded()) {
    const float grown = target.radius + r;
    const Vector3 c = moving.a;
    if ((c - ClosestOnSegment(c, target.a, target.b)).sqrMagnitude() <= grown * grown) {
      startOverlap = true;
      return false;
    }
    float t;
    Vector3 n;
    if (!RayCapsule(target.a, target.b, grown, c, dir, maxDistance, t, n)) return false;
    hit.distance = t;
    hit.normal = n;
    // Steps back from the sphere's centre by its own radius. A sphere of radius 0.5 going +x from
    // (-5, 0, 0) at a unit sphere on the origin has grown = 1.5 and t = 3.5; its centre stops at x
    // = -1.5 and the point is x = -1.
    hit.point = c + dir * t - n * r;
    return true;
  }
  auto gap = [&](float t) {
    const Vector3 d = dir * t;
    return SegmentToShape(moving.a + d, moving.b + d, target).distance - r;
  };
  if (gap(0.f) <= 0.f) {
    startOverlap = true;
    return false;
  }
  // Only while the bounding spheres meet can the shapes touch.
  const Vector3 m = moving.centre() - target.centre();
  const float reach = BoundingRadius(moving) + BoundingRadius(target);
  const float b = Dot(m, dir);
  // The same quadratic as in RaySphere, with the two bounding radii added together; its roots
  // limit the search to the stretch where contact is possible.
  const float disc = b * b - (m.sqrMagnitude() - reach * reach);
  if (disc < 0.f) return false;
  const float root = std::sqrt(disc);
  float lo = std::max(0.f, -b - root);
  float hi = std::min(maxDistance, -b + root);
  if (!(lo <= hi)) return false;
  // The gap is convex in the travelled distance: find its least value, then the first contact.
  constexpr float kGolden = 0.618034f;
  float x0 = lo, x3 = hi;
  float x1 = x3 - kGolden * (x3 - x0), x2 = x0 + kGolden * (x3 - x0);
  float f1 = gap(x1), f2 = gap(x2);
  for (int i = 0; i < 48 && x3 - x0 > 1e-7f * (1.f + hi); ++i) {
    // Each round drops the end beyond the worse probe and reuses the other probe, so it costs one
    // new gap. On 0 to 1 the probes are 0.382 and 0.618; cutting at 0.618 makes 0.382 the new
    // upper probe, as 0.618 * 0.618 is 0.382.
    if (f1 <= f2) {
      x3 = x2; x2 = x1; f2 = f1;
      x1 = x3 - kGolden * (x3 - x0);
      f1 = gap(x1);
    } else {
      x0 = x1; x1 = x2; f1 = f2;
      x2 = x0 + kGolden * (x3 - x0);
      f2 = gap(x2);
    }
    // Any touching distance will do as the far end of the bisection, so the exact minimum is not
    // needed.
    if (std::min(f1, f2) <= 0.f) break;
  }
  float tMin = f1 <= f2 ? x1 : x2;
  float fMin = std::min(f1, f2);
  // The probes stay inside the interval, while the least gap can lie at hi itself when maxDistance
  // ends the approach.
  if (const float fHi = gap(hi); fHi < fMin) { tMin = hi; fMin = fHi; }
  if (fMin > 0.f) return false;
  // Halves the range between a distance still apart (a) and one that touches (z). The gap is
  // convex, so it crosses zero once before tMin, and z closes in on that first contact from the
  // touching side.
  float a = lo, z = tMin;
  for (int i = 0; i < 60 && z - a > 1e-7f * (1.f + z); ++i) {
    const float mid = 0.5f * (a + z);
    if (gap(mid) > 0.f) a = mid;
    else z = mid;
  }
  const Vector3 d = dir * z;
  const SegmentClosest sc = SegmentToShape(moving.a + d, moving.b + d, target);
  hit.distance = z;
  hit.point = sc.onShape;
  hit.normal = (sc.onSegment - sc.onShape).normalized();
  // If the core itself meets the target the two points coincide, so the normal faces back along
  // the motion.
  if (hit.normal == Vector3::zero()) hit.normal = -dir;
  return true;
}

}  // namespace engine::physics_detail
