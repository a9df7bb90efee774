#pragma once
// Base of the shapes that take part in contacts, triggers and queries. A collider attaches to
// the nearest Rigidbody on its object or above it; without one it is static.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicMaterial.h"

namespace engine {

class Rigidbody;

class Collider : public Behaviour {
 public:
  ~Collider() override;

  // Triggers report overlaps (OnTrigger*) and never push anything.
  bool isTrigger() const { return isTrigger_; }
  void set_isTrigger(bool value) {
    if (value == isTrigger_) return;
    isTrigger_ = value;
    ShapeChanged();
  }
  // World-space box around the shape; empty (all zero) while disabled or inactive.
  Bounds bounds() const;
  // The point of the shape nearest to `position`; the position itself when inside.
  Vector3 ClosestPoint(const Vector3& position) const;
  // The point of bounds() nearest to `position`.
  Vector3 ClosestPointOnBounds(const Vector3& position) const;
  // The nearest Rigidbody on this object or a parent, or null.
  Rigidbody* attachedRigidbody() const;
  // The same, searched for now (attachedRigidbody answers from physics while the collider is in it).
  Rigidbody* FindAttachedRigidbody() const;
  // Shared, not copied per collider: changing it changes every collider that uses it.
  PhysicMaterial* sharedMaterial() const { return material_.get(); }
  void set_sharedMaterial(PhysicMaterial* m) { material_ = m; }
  PhysicMaterial* material() const { return material_.get(); }
  void set_material(PhysicMaterial* m) { material_ = m; }

  void Serialize(Archive& a) override;
  void OnValidate() override;
  void OnEnable() override;
  void OnDisable() override;

  // The shape in world space, from the transform's position, rotation and lossy scale.
  virtual physics_detail::Shape WorldShape() const = 0;

 protected:
  Collider() = default;
  // Size fields changed: the physics world re-reads the shape.
  void ShapeChanged();
  // Reports a bad size value; returns the value to keep.
  static float CheckSize(const char* what, float value, float previous);
  // A point of the object's local space in world space (a root object's pose is read directly).
  Vector3 WorldPoint(const Vector3& local) const;

 public:  // engine internals
  bool isTrigger_ = false;
  Ref<PhysicMaterial> material_;
  int proxy_ = -1;  // slot in the physics world while enabled and active
};

}  // namespace engine
