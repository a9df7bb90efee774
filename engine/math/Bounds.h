#pragma once
// Axis-aligned bounding box stored as centre and extents (half the size).
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/math/Vector.h"

namespace engine {

struct Bounds {
  constexpr Bounds() = default;
  constexpr Bounds(const Vector3& center, const Vector3& size) : center_(center), extents_(size * 0.5f) {}

  Vector3 center() const { return center_; }
  void set_center(const Vector3& v) { center_ = v; }
  Vector3 size() const { return extents_ * 2.0f; }
  void set_size(const Vector3& v) { extents_ = v * 0.5f; }
  Vector3 extents() const { return extents_; }
  void set_extents(const Vector3& v) { extents_ = v; }
  Vector3 min() const { return center_ - extents_; }
  void set_min(const Vector3& v) { SetMinMax(v, max()); }
  Vector3 max() const { return center_ + extents_; }
  void set_max(const Vector3& v) { SetMinMax(min(), v); }
  void SetMinMax(const Vector3& min, const Vector3& max);

  // Inclusive of the faces.
  bool Contains(const Vector3& point) const;
  // Grows to include the point / the other box.
  void Encapsulate(const Vector3& point);
  void Encapsulate(const Bounds& bounds);
  // Grows the size by amount along every axis (extents by half of it).
  void Expand(float amount);
  void Expand(const Vector3& amount);
  // True when the boxes overlap or touch.
  bool Intersects(const Bounds& bounds) const;
  // The point of the box nearest to `point` (the point itself when inside).
  Vector3 ClosestPoint(const Vector3& point) const;
  // Squared distance from the point to the box; 0 inside.
  float SqrDistance(const Vector3& point) const;
  // Slab test of the ray origin + t * direction (direction need not be unit length; t is
  // measured along the normalized direction). When the origin is inside, returns true with
  // distance <= 0: the entry point lies behind the origin. A zero direction never hits.
  bool IntersectRay(const Vector3& origin, const Vector3& direction, float& distance) const;
  bool IntersectRay(const Vector3& origin, const Vector3& direction) const {
    float d = 0.0f;
    return IntersectRay(origin, direction, d);
  }

  // "Center: (0.00, 0.00, 0.00), Extents: (0.50, 0.50, 0.50)".
  std::string ToString() const;
  std::string ToString(std::string_view format) const;

  friend bool operator==(const Bounds& a, const Bounds& b) { return a.center_ == b.center_ && a.extents_ == b.extents_; }

 private:
  Vector3 center_;
  Vector3 extents_;
};

std::ostream& operator<<(std::ostream& os, const Bounds& b);

}  // namespace engine
