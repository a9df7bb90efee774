#pragma once
// A half-line: origin plus a unit direction.
#include "engine/math/Vector.h"

namespace engine {

struct Ray {
  Ray() = default;
  // The direction is normalised (a zero direction stays zero and hits nothing).
  Ray(const Vector3& origin, const Vector3& direction) : origin_(origin), direction_(direction.normalized()) {}

  Vector3 origin() const { return origin_; }
  void set_origin(const Vector3& v) { origin_ = v; }
  Vector3 direction() const { return direction_; }
  void set_direction(const Vector3& v) { direction_ = v.normalized(); }
  // The point `distance` units along the ray.
  Vector3 GetPoint(float distance) const { return origin_ + direction_ * distance; }

 private:
  Vector3 origin_;
  Vector3 direction_ = Vector3::forward();
};

}  // namespace engine
