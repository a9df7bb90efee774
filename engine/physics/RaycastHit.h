#pragma once
// What a ray or shape cast touched. Safe to keep: a destroyed collider reads as null.
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  // World point where the ray (or cast shape) touched the collider's surface.
  Vector3 point() const { return point_; }
  void set_point(const Vector3& v) { point_ = v; }
  // Surface normal at the point, pointing out of the hit collider.
  Vector3 normal() const { return normal_; }
  void set_normal(const Vector3& v) { normal_ = v; }
  // Distance travelled from the origin to the hit.
  float distance() const { return distance_; }
  void set_distance(float d) { distance_ = d; }
  Collider* collider() const { return collider_.get(); }
  // The collider's attached rigidbody, or null.
  Rigidbody* rigidbody() const;
  // The rigidbody's transform when there is one, else the collider's.
  Transform* transform() const;

  // Engine internals.
  Vector3 point_;
  Vector3 normal_;
  float distance_ = 0.f;
  Ref<Collider> collider_;
};

}  // namespace engine
