#pragma once
// Position, rotation and scale in a parent-child hierarchy.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

enum class Space { World = 0, Self = 1 };

class Transform final : public Component {
 public:
  Transform() = default;

  Vector3 localPosition() const { return localPosition_; }
  void set_localPosition(const Vector3& v) { localPosition_ = v; MarkChanged(); }
  Quaternion localRotation() const { return localRotation_; }
  void set_localRotation(const Quaternion& q) { localRotation_ = q.normalized(); MarkChanged(); }
  Vector3 localScale() const { return localScale_; }
  void set_localScale(const Vector3& v) { localScale_ = v; MarkChanged(); }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void set_localEulerAngles(const Vector3& e) { set_localRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  void set_position(const Vector3& world);
  Quaternion rotation() const;
  void set_rotation(const Quaternion& world);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void set_eulerAngles(const Vector3& e) { set_rotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q) { set_position(p); set_rotation(q); }
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) { set_localPosition(p); set_localRotation(q); }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void set_forward(const Vector3& v) { set_rotation(Quaternion::LookRotation(v)); }
  void set_up(const Vector3& v) { set_rotation(Quaternion::FromToRotation(Vector3::up(), v)); }
  void set_right(const Vector3& v) { set_rotation(Quaternion::FromToRotation(Vector3::right(), v)); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;

  void Translate(const Vector3& delta, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
  void Rotate(float x, float y, float z, Space relativeTo = Space::Self) { Rotate(Vector3(x, y, z), relativeTo); }
  void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float angle);
  void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up());
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());

  Transform* parent() const { return parent_; }
  void set_parent(Transform* p) { SetParent(p, true); }
  void SetParent(Transform* p, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // A direct child by name, or a path "a/b/c" below this transform.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* other) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();

  // Depth-first, parent before children; the visitor returns false to skip a subtree.
  template <class F>
  void VisitHierarchy(F&& f) {
    if (!f(this)) return;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->VisitHierarchy(f);
  }

  void Serialize(Archive& a) override;
  bool hasChanged = false;

 // Engine internals (the frame loop and the scene builder); game code never touches them.
 public:
  friend class GameObject;
  friend class World;
  friend class SceneIO;
  Vector3 localPosition_ = Vector3::zero();
  Quaternion localRotation_ = Quaternion::identity();
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // Colliders on this transform (a list kept by physics through its proxies, -1: none) and a flag
  // set on every transform at or above one, so a change of pose or parent reports the moved
  // colliders instead of physics scanning them all. The flag may outlive the colliders below (it
  // only costs a walk); it is never missing above one.
  int colliderHead_ = -1;
  bool collidersBelow_ = false;
  // Installed by physics: called with the changed transform; `reparented` when its parent changed.
  static inline void (*onCollidersMoved_)(Transform*, bool reparented) = nullptr;
  void MarkChanged() {
    hasChanged = true;
    InvalidateWorld();
    if (collidersBelow_ && onCollidersMoved_) onCollidersMoved_(this, false);
  }
  // The local-to-world matrix, kept until this transform or one above it changes. Invariant: a
  // transform whose matrix is stale has stale matrices all the way down (a matrix is only made
  // after its parent's), so marking stops at the first stale one.
  mutable Matrix4x4 world_;
  mutable bool worldStale_ = true;
  void InvalidateWorld() {
    if (worldStale_) return;
    worldStale_ = true;
    for (Transform* c : children_) c->InvalidateWorld();
  }
  // Sets the flag on this transform and every transform above it.
  void FlagCollidersUp() {
    for (Transform* t = this; t; t = t->parent_) t->collidersBelow_ = true;
  }
};

}  // namespace engine
