/*
 * Holds a capsule's local centre, radius, height and axis, and builds from them the world-space
 * segment and radius that physics works with. The setters refuse bad values and keep the old ones,
 * while OnValidate replaces bad stored values with defaults; both then have the shape re-read.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float Axis(const Vector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
}  // namespace

void CapsuleCollider::set_center(const Vector3& v) {
  if (!Finite(v)) {
    Debug::LogError("CapsuleCollider.center must be finite; the value is ignored.");
    return;
  }
  center_ = v;
  ShapeChanged();
}

void CapsuleCollider::set_radius(float r) {
  radius_ = CheckSize("CapsuleCollider.radius", r, radius_);
  ShapeChanged();
}

void CapsuleCollider::set_height(float h) {
  height_ = CheckSize("CapsuleCollider.height", h, height_);
  ShapeChanged();
}

void CapsuleCollider::set_direction(int d) {
  if (d < 0 || d > 2) {
    Debug::LogError("CapsuleCollider.direction must be 0, 1 or 2 (x, y, z); got " + std::to_string(d) + ".");
    return;
  }
  direction_ = d;
  ShapeChanged();
}

void CapsuleCollider::Serialize(Archive& a) {
  Collider::Serialize(a);
  a("center", center_);
  a("radius", radius_);
  a("height", height_);
  a("direction", direction_);
}

void CapsuleCollider::OnValidate() {
  if (!Finite(center_)) {
    Debug::LogError("CapsuleCollider.center must be finite; it is reset to zero.");
    center_ = Vector3::zero();
  }
  radius_ = CheckSize("CapsuleCollider.radius", radius_, 0.5f);
  height_ = CheckSize("CapsuleCollider.height", height_, 2.f);
  // WorldShape picks its axis by this number, so a loaded value outside 0 to 2 must be replaced
  // before the shape is used.
  if (direction_ < 0 || direction_ > 2) {
    Debug::LogError("CapsuleCollider.direction must be 0, 1 or 2 (x, y, z); it is reset to 1.");
    direction_ = 1;
  }
  Collider::OnValidate();
}

physics_detail::Shape CapsuleCollider::WorldShape() const {
  const Transform* t = transform();
  const bool root = !t->parent();
  // A root's local pose is its world pose, so it can be read without going through the hierarchy.
  const Vector3 s = root ? t->localScale_ : t->lossyScale();
  // Finds the larger scale across the capsule: with direction 1 and scale (2, 1, 3) it is 3, so a
  // radius of 0.5 becomes 1.5.
  float across = 0.f;
  for (int i = 0; i < 3; ++i)
    if (i != direction_) across = std::max(across, std::fabs(Axis(s, i)));
  const float r = radius_ * across;
  // Half the length of the core segment, without the caps. Height 2 and radius 0.5 at unit scale
  // give 1 - 0.5 = 0.5; height 0.8 would give -0.1, which is raised to 0 and leaves a sphere.
  const float half = std::max(0.f, 0.5f * height_ * std::fabs(Axis(s, direction_)) - r);
  const Vector3 c = WorldPoint(center_);
  const Quaternion q = root ? t->localRotation_ : t->rotation();
  // Each direction's constant axis, so the rotation of it folds down to one column.
  const Vector3 axis = direction_ == 0 ? q * Vector3::right() : (direction_ == 1 ? q * Vector3::up() : q * Vector3::forward());
  return physics_detail::Shape::Capsule(c - axis * half, c + axis * half, r);
}

}  // namespace engine
