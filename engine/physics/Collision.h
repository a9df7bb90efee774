#pragma once
// What a collision message reports: the other collider and the contact.
#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point() const { return point_; }
  // Points from the other collider towards this one.
  Vector3 normal() const { return normal_; }
  // Distance between the surfaces; negative while they overlap.
  float separation() const { return separation_; }
  Collider* thisCollider() const { return thisCollider_.get(); }
  Collider* otherCollider() const { return otherCollider_.get(); }

  // Engine internals.
  Vector3 point_;
  Vector3 normal_;
  float separation_ = 0.f;
  Ref<Collider> thisCollider_;
  Ref<Collider> otherCollider_;
};

struct Collision {
  // The other side: its rigidbody's object when it has one, else its collider's object.
  GameObject* gameObject() const;
  // The other collider.
  Collider* collider() const { return collider_.get(); }
  // The other collider's attached rigidbody, or null.
  Rigidbody* rigidbody() const { return rigidbody_.get(); }
  // The other rigidbody's transform when there is one, else the other collider's.
  Transform* transform() const;
  // Velocity of the other body relative to this one (other minus this), before the contact.
  Vector3 relativeVelocity() const { return relativeVelocity_; }
  // One contact point per message while touching; none in OnCollisionExit.
  int contactCount() const { return contactCount_; }
  // A bad index is reported and gives an empty contact.
  ContactPoint GetContact(int index) const;
  std::span<const ContactPoint> contacts() const { return {&contact_, static_cast<size_t>(contactCount_)}; }

  // Engine internals.
  Ref<Collider> collider_;
  Ref<Rigidbody> rigidbody_;
  Vector3 relativeVelocity_;
  // Held in place: a message carries at most one contact, and making one allocates nothing.
  void SetContact(const ContactPoint& contact) {
    contact_ = contact;
    contactCount_ = 1;
  }

 private:
  ContactPoint contact_;
  int contactCount_ = 0;
};

}  // namespace engine
