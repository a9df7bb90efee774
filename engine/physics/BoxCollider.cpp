/*
 * Holds a box's local centre and size and turns them, with the transform, into the world-space
 * shape that physics reads. The setters and OnValidate keep non-finite numbers out, then pass the
 * change on through ShapeChanged or the base class's OnValidate.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void BoxCollider::set_center(const Vector3& v) {
  if (!Finite(v)) {
    Debug::LogError("BoxCollider.center must be finite; the value is ignored.");
    return;
  }
  center_ = v;
  ShapeChanged();
}

void BoxCollider::set_size(const Vector3& v) {
  size_ = Vector3(CheckSize("BoxCollider.size", v.x, size_.x), CheckSize("BoxCollider.size", v.y, size_.y),
                  CheckSize("BoxCollider.size", v.z, size_.z));
  ShapeChanged();
}

void BoxCollider::Serialize(Archive& a) {
  Collider::Serialize(a);
  a("center", center_);
  a("size", size_);
}

void BoxCollider::OnValidate() {
  if (!Finite(center_)) {
    Debug::LogError("BoxCollider.center must be finite; it is reset to zero.");
    center_ = Vector3::zero();
  }
  // The stored size is itself in doubt here, so a bad component falls back to 1, not to its
  // previous value as in set_size.
  size_ = Vector3(CheckSize("BoxCollider.size", size_.x, 1.f), CheckSize("BoxCollider.size", size_.y, 1.f),
                  CheckSize("BoxCollider.size", size_.z, 1.f));
  Collider::OnValidate();
}

physics_detail::Shape BoxCollider::WorldShape() const {
  const Transform* t = transform();
  const Vector3 s = t->lossyScale();
  // Taking absolute values lets a mirrored scale give the same box: size 2 at scale -3 has half
  // extent 3.
  const Vector3 half(std::fabs(size_.x * s.x) * 0.5f, std::fabs(size_.y * s.y) * 0.5f, std::fabs(size_.z * s.z) * 0.5f);
  return physics_detail::Shape::Box(WorldPoint(center_), t->rotation(), half);
}

}  // namespace engine
