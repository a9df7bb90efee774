/*
 * Queries rebuild the min and max corners from the stored centre and extents on each call, and
 * edits that move a corner go back through SetMinMax. Comparisons include the faces, so touching
 * counts as a hit. SqrDistance builds on ClosestPoint, while the ray test narrows one interval of
 * t axis by axis.
 */
#include "engine/math/Bounds.h"

#include <cmath>
#include <ostream>
#include <utility>

namespace engine {

void Bounds::SetMinMax(const Vector3& min, const Vector3& max) {
  // Must come before the centre, which is derived from it: min 0 and max 4 give extents 2, then
  // centre 2.
  extents_ = (max - min) * 0.5f;
  center_ = min + extents_;
}

bool Bounds::Contains(const Vector3& p) const {
  const Vector3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// There is no empty state: a zero-size box still counts as a point that the result has to cover,
// so seed a new box with its first point.
void Bounds::Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }

// Two opposite corners are enough, because the box is axis-aligned.
void Bounds::Encapsulate(const Bounds& bounds) {
  Encapsulate(bounds.center_ - bounds.extents_);
  Encapsulate(bounds.center_ + bounds.extents_);
}

void Bounds::Expand(float amount) {
  const float half = amount * 0.5f;
  extents_ += Vector3(half, half, half);
}

void Bounds::Expand(const Vector3& amount) { extents_ += amount * 0.5f; }

bool Bounds::Intersects(const Bounds& o) const {
  const Vector3 lo = min(), hi = max(), olo = o.min(), ohi = o.max();
  return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

Vector3 Bounds::ClosestPoint(const Vector3& p) const {
  const Vector3 lo = min(), hi = max();
  return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y), Mathf::Clamp(p.z, lo.z, hi.z)};
}

float Bounds::SqrDistance(const Vector3& p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }

bool Bounds::IntersectRay(const Vector3& origin, const Vector3& direction, float& distance) const {
  distance = 0.0f;
  const Vector3 dir = direction.normalized();
  // Without this exit all three axes would count as parallel, and an origin inside the box would
  // report a distance of -infinity.
  if (dir.sqrMagnitude() == 0.0f) return false;
  const Vector3 lo = min(), hi = max();
  float tNear = -Mathf::Infinity, tFar = Mathf::Infinity;
  for (int axis = 0; axis < 3; ++axis) {
    const float o = origin[axis], d = dir[axis];
    // Dividing by such a d could give 0/0 when the origin lies on a face.
    if (std::fabs(d) < 1e-12f) {
      // Parallel to this slab: inside it or never.
      if (o < lo[axis] || o > hi[axis]) return false;
      continue;
    }
    float t1 = (lo[axis] - o) / d, t2 = (hi[axis] - o) / d;
    // With a negative direction the high face is met first.
    if (t1 > t2) std::swap(t1, t2);
    // The ray is inside once it has entered all slabs and until it leaves one. For a box from -1
    // to 1, origin (-5, 0, 0) and direction +x, the interval is 4 to 6 and distance becomes 4.
    tNear = Mathf::Max(tNear, t1);
    tFar = Mathf::Min(tFar, t2);
    if (tNear > tFar) return false;
  }
  // The whole box lies behind the origin.
  if (tFar < 0.0f) return false;
  distance = tNear;
  return true;
}

std::string Bounds::ToString() const { return "Center: " + center_.ToString() + ", Extents: " + extents_.ToString(); }

std::string Bounds::ToString(std::string_view format) const {
  return "Center: " + center_.ToString(format) + ", Extents: " + extents_.ToString(format);
}

std::ostream& operator<<(std::ostream& os, const Bounds& b) { return os << b.ToString(); }

}  // namespace engine
