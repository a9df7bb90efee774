#pragma once
// Exact tests between world-space spheres, capsules and oriented boxes (physics internals).
#include <cstdint>

#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine::physics_detail {

// A sphere is a capsule whose segment has zero length; a box has no radius.
struct Shape {
  enum class Kind : uint8_t { Sphere, Capsule, Box };
  Kind kind = Kind::Sphere;
  Vector3 a;             // sphere centre, capsule segment start, box centre
  Vector3 b;             // capsule segment end (a for spheres and boxes)
  float radius = 0.f;    // spheres and capsules
  Vector3 axis[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};  // box axes, unit length
  Vector3 ext;           // box half extents

  static Shape Sphere(const Vector3& centre, float radius);
  static Shape Capsule(const Vector3& p0, const Vector3& p1, float radius);
  static Shape Box(const Vector3& centre, const Quaternion& rotation, const Vector3& halfExtents);

  bool rounded() const { return kind != Kind::Box; }
  Vector3 centre() const { return (a + b) * 0.5f; }
  Bounds Aabb() const;
  Shape Translated(const Vector3& d) const;
};

// Nearest point of the solid shape (the point itself when inside).
Vector3 ClosestPoint(const Shape& s, const Vector3& p);
// True when p lies strictly inside.
bool ContainsStrict(const Shape& s, const Vector3& p);

// Closest points between a segment and the solid shape; distance 0 when they meet.
struct SegmentClosest {
  float distance = 0.f;
  Vector3 onSegment;
  Vector3 onShape;
};
SegmentClosest SegmentToShape(const Vector3& p0, const Vector3& p1, const Shape& s);

// Ray against the shape's surface. The direction is unit length. A ray that starts strictly
// inside the shape does not hit it.
bool RayShape(const Shape& s, const Vector3& origin, const Vector3& dir, float maxDistance, float& t,
              Vector3& normal);

// Solids touch or overlap.
bool Overlap(const Shape& s1, const Shape& s2);

// Contact between two solids: normal points from s2 to s1; depth > 0 is penetration, < 0 a gap
// (a lower bound for boxes); point lies on s2's surface.
struct Contact {
  Vector3 normal = Vector3::up();
  float depth = 0.f;
  Vector3 point;
};
Contact Penetrate(const Shape& s1, const Shape& s2);

// Sweeps a sphere or capsule along the unit direction. Returns false without a hit; sets
// startOverlap (and returns false) when the shapes already touch at the start.
struct SweepHit {
  float distance = 0.f;
  Vector3 point;
  Vector3 normal;
};
bool Sweep(const Shape& moving, const Vector3& dir, float maxDistance, const Shape& target, SweepHit& hit,
           bool& startOverlap);

}  // namespace engine::physics_detail
