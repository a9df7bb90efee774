/*
 * Holds a sphere's local centre and radius and turns them into a world shape on request. The
 * setters store first and then call ShapeChanged, so it runs with the new values. Serialize writes
 * to the fields directly, which is why OnValidate repairs them before the base class validates.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void SphereCollider::set_center(const Vector3& v) {
  if (!Finite(v)) {
    Debug::LogError("SphereCollider.center must be finite; the value is ignored.");
    return;
  }
  center_ = v;
  ShapeChanged();
}

void SphereCollider::set_radius(float r) {
  radius_ = CheckSize("SphereCollider.radius", r, radius_);
  ShapeChanged();
}

void SphereCollider::Serialize(Archive& a) {
  Collider::Serialize(a);
  a("center", center_);
  a("radius", radius_);
}

void SphereCollider::OnValidate() {
  if (!Finite(center_)) {
    Debug::LogError("SphereCollider.center must be finite; it is reset to zero.");
    center_ = Vector3::zero();
  }
  radius_ = CheckSize("SphereCollider.radius", radius_, 0.5f);
  Collider::OnValidate();
}

physics_detail::Shape SphereCollider::WorldShape() const {
  const Transform* t = transform();
  const Vector3 s = t->lossyScale();
  // The sign is dropped so a mirrored scale cannot give a negative radius: scale (1, -3, 2) turns
  // radius 0.5 into 1.5.
  const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  return physics_detail::Shape::Sphere(WorldPoint(center_), radius_ * scale);
}

}  // namespace engine
