/*
 * Local position, rotation and scale are the stored truth, and world values are derived from them
 * through the chain of parents. World setters convert their input to the parent's space and go
 * through the local setters, whose MarkChanged makes cached matrices stale; localToWorldMatrix
 * rebuilds them on demand. SetParent keeps the links in both directions, the scene roots, the
 * scene handles and the active state in step, so hierarchy changes have to go through it.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Vector3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::set_position(const Vector3& world) {
  set_localPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::set_rotation(const Quaternion& world) {
  // The inverse cancels the parent's factor: rotation() then gives parent * inverse(parent) *
  // world, which is world.
  set_localRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world);
}

Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  // A plain product per axis that ignores rotations, so it cannot express the shear a rotated
  // child gets under an unevenly scaled parent.
  return Vector3::Scale(parent_->lossyScale(), localScale_);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  if (worldStale_) {
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    // The parent's matrix is brought up to date first, so a fresh matrix never sits below a stale
    // one and InvalidateWorld can stop early.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldStale_ = false;
  }
  return world_;
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return worldToLocalMatrix().MultiplyPoint3x4(p);
}
Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  return worldToLocalMatrix().MultiplyVector(v);
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
  // A Self delta is rotated but not scaled: a length of 1 moves the object 1 world unit even if
  // its scale is 2.
  set_position(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
  const Quaternion q = Quaternion::Euler(eulers);
  // Multiplying on the right turns about the object's own axes, on the left about the world axes.
  if (relativeTo == Space::Self) set_localRotation(localRotation_ * q);
  else set_rotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
  if (relativeTo == Space::Self) set_localRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
  else set_rotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
  const Quaternion q = Quaternion::AngleAxis(angle, axis);
  // The offset from the pivot is turned, then the object itself by the same angle. Half a turn
  // about the y axis through the origin takes (3, 0, 0) to (-3, 0, 0).
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
  if (target) LookAt(target->position(), worldUp);
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  const Vector3 dir = worldPosition - position();
  // Compares squared length, so a target within about 1e-6 units gives no usable direction and the
  // rotation stays as it was.
  if (dir.sqrMagnitude() > 1e-12f) set_rotation(Quaternion::LookRotation(dir, worldUp));
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Debug::LogError("Transform child out of bounds");
    return nullptr;
  }
  return children_[index];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  // For "a/b" the first pass looks for "a" and leaves "b", the second leaves an empty path and
  // ends the loop. An empty path returns this transform. The first child with a matching name is
  // taken, with no return to a later namesake if the rest of the path fails.
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject()->name() == head) {
        next = c;
        break;
      }
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  if (SceneData* d = World::FindScene(gameObject()->scene().handle())) {
    auto it = std::find(d->roots.begin(), d->roots.end(), gameObject());
    return static_cast<int>(it - d->roots.begin());
  }
  return 0;
}

namespace {
template <class V, class T>
void MoveTo(V& v, T item, int index) {
  auto it = std::find(v.begin(), v.end(), item);
  if (it == v.end()) return;
  v.erase(it);
  // Clamped after the erase, so the index counts positions among the other items: with three
  // items, index 3 becomes 2, the last place.
  index = std::clamp(index, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + index, item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
  if (parent_) {
    MoveTo(parent_->children_, this, index);
  } else if (SceneData* d = World::FindScene(gameObject()->scene().handle())) {
    MoveTo(d->roots, gameObject(), index);
  }
}

// The huge index is clamped to the end of the list by MoveTo.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_) return;
  GameObject* go = gameObject();
  // IsChildOf also counts the transform itself, so this refuses p == this as well as a cycle
  // through a descendant.
  if (p && p->IsChildOf(this)) {
    Debug::LogError("SetParent: cannot make an object a child of itself or of its own descendant");
    return;
  }
  if (p && World::isAssetScene(p->gameObject()->scene().handle()) != World::isAssetScene(go->scene().handle())) {
    Debug::LogError("SetParent: cannot mix a prefab asset and a scene object in one hierarchy");
    return;
  }
  // The active state and world pose are read before any link changes, because they depend on the
  // old parent.
  const bool wasActive = go->activeInHierarchy();
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();

  if (parent_) {
    std::erase(parent_->children_, this);
    for (auto& c : parent_->gameObject()->components()) World::Guard([&] { c->OnTransformChildrenChanged(); });
  } else {
    World::RemoveRoot(go);
  }
  parent_ = p;
  // The cached matrices below here were built on the old parent; they are dropped before the
  // callbacks that follow can read a pose.
  InvalidateWorld();
  if (collidersBelow_) {
    // The new ancestors may not carry the flag yet, and without it their later moves would go
    // unreported.
    FlagCollidersUp();
    if (onCollidersMoved_) onCollidersMoved_(this, true);
  }
  if (p) {
    p->children_.push_back(this);
    for (auto& c : p->gameObject()->components()) World::Guard([&] { c->OnTransformChildrenChanged(); });
    const int sceneHandle = p->gameObject()->scene().handle();
    // The whole subtree takes over the new parent's scene, so the visitor never skips a branch.
    VisitHierarchy([&](Transform* t) {
      t->gameObject()->sceneHandle_ = sceneHandle;
      return true;
    });
  } else {
    World::AddRoot(go);
  }
  // Otherwise the local values are kept and the object takes a new world pose from its new parent.
  if (worldPositionStays) {
    set_position(worldPos);
    set_rotation(worldRot);
    if (p) {
      const Vector3 ps = p->lossyScale();
      // World scale 6 under a parent scale of 2 gives local 3. A parent scale of 0 has no inverse,
      // so the world value is used undivided.
      auto div = [](float a, float b) { return b != 0.f ? a / b : a; };
      set_localScale(Vector3(div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)));
    } else {
      set_localScale(worldScale);
    }
  }
  MarkChanged();
  for (auto& c : go->components()) World::Guard([&] { c->OnTransformParentChanged(); });
  // Compared only after links and pose are final, so activation code sees the finished hierarchy
  // and runs only if the state really changed.
  const bool nowActive = go->activeInHierarchy();
  if (wasActive && !nowActive) World::DeactivateHierarchy(go);
  else if (!wasActive && nowActive) World::ActivateHierarchy(go);
}

void Transform::Serialize(Archive& a) {
  a("localPosition", localPosition_);
  a("localRotation", localRotation_);
  // Read after localRotation, so Euler angles win when the data holds both.
  if (a.reading() && a.Has("localEulerAngles")) {
    Vector3 e;
    a("localEulerAngles", e);
    localRotation_ = Quaternion::Euler(e);
  }
  a("localScale", localScale_);
  // Loading writes the fields directly, so one call here replaces the setters' notifications.
  if (a.reading()) MarkChanged();
}

}  // namespace engine
