/*
 * Ties a collider's life to the physics world: enabling registers it, disabling or destruction
 * removes it, and shape changes are passed on while it holds a slot. proxy_ tells the two states
 * apart, with a negative value meaning that it is not registered.
 */
#include "engine/physics/Collider.h"

#include <cmath>
#include <string>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using physics_detail::PhysicsWorld;

Collider::~Collider() {
  // Without this, a collider destroyed while still registered would leave its entry behind in the
  // physics world.
  if (proxy_ >= 0) PhysicsWorld::Get().RemoveCollider(this, false);
}

Bounds Collider::bounds() const {
  if (!isActiveAndEnabled()) return Bounds();
  return WorldShape().Aabb();
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
  return physics_detail::ClosestPoint(WorldShape(), position);
}

Vector3 Collider::ClosestPointOnBounds(const Vector3& position) const { return bounds().ClosestPoint(position); }

Rigidbody* Collider::attachedRigidbody() const {
  // Without a slot physics has no record of this collider, so the hierarchy is searched instead.
  return proxy_ >= 0 ? PhysicsWorld::Get().BodyOf(this) : FindAttachedRigidbody();
}

Rigidbody* Collider::FindAttachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

Vector3 Collider::WorldPoint(const Vector3& local) const {
  const Transform* t = transform();
  if (t->parent()) return t->TransformPoint(local);
  // Scale, then rotation, then position: local (1, 0, 0) at scale 2, unrotated and at (5, 0, 0),
  // lands on (7, 0, 0).
  return t->localPosition_ + t->localRotation_ * Vector3::Scale(t->localScale_, local);
}

void Collider::Serialize(Archive& a) {
  a("isTrigger", isTrigger_);
  a("material", material_);
}

void Collider::OnValidate() { ShapeChanged(); }

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(this); }

void Collider::OnDisable() { PhysicsWorld::Get().RemoveCollider(this, true); }

void Collider::ShapeChanged() {
  if (proxy_ >= 0) PhysicsWorld::Get().ColliderChanged(this);
}

float Collider::CheckSize(const char* what, float value, float previous) {
  if (!std::isfinite(value)) {
    Debug::LogError(std::string(what) + " must be a finite number; the value is ignored.");
    return previous;
  }
  // The sign is dropped, so -2 is kept as 2; zero is accepted.
  return std::fabs(value);
}

}  // namespace engine
