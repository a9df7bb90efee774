/*
 * Checks and stores a body's settings, and gathers forces and move requests in fields that the
 * next fixed step takes up. No motion is worked out here; set_position and set_rotation are the
 * calls that change the transform at once. Centre of mass and unset inertia are computed anew on
 * each call from the colliders attached at that moment. Enabling the component registers it with
 * PhysicsWorld, and disabling or destroying it takes it out again.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using physics_detail::PhysicsWorld;

namespace {

constexpr float kMinMass = 1e-7f;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool CheckVector(const Vector3& v, const char* what) {
  if (Finite(v)) return true;
  Debug::LogError(std::string("Rigidbody.") + what + " needs a finite vector; the call is ignored.");
  return false;
}

// The enabled colliders that move with this body.
std::vector<Collider*> AttachedColliders(const Rigidbody* rb) {
  std::vector<Collider*> out;
  // A child may carry a rigidbody of its own, so being below this object is not enough: the
  // attached body must be this one.
  for (Collider* c : rb->GetComponentsInChildren<Collider>())
    if (c->isActiveAndEnabled() && c->attachedRigidbody() == rb) out.push_back(c);
  return out;
}

// Returns false and leaves out untouched when no collider is attached, so each caller must bring
// its own fallback.
bool AttachedBounds(const Rigidbody* rb, Bounds& out) {
  bool any = false;
  for (Collider* c : AttachedColliders(rb)) {
    const Bounds b = c->bounds();
    // The first box replaces out; growing out from its initial value would stretch the result over
    // space that no collider covers.
    if (!any) out = b;
    else out.Encapsulate(b);
    any = true;
  }
  return any;
}

}  // namespace

Rigidbody::~Rigidbody() {
  // A body whose index is still the initial -1 is not in the world and has nothing to remove.
  if (bodyIndex_ >= 0) PhysicsWorld::Get().RemoveBody(this);
}

void Rigidbody::set_velocity(const Vector3& v) {
  if (CheckVector(v, "velocity")) velocity_ = v;
}

void Rigidbody::set_angularVelocity(const Vector3& v) {
  if (CheckVector(v, "angularVelocity")) angularVelocity_ = v;
}

void Rigidbody::set_mass(float m) {
  // Must come before the sign test: NaN <= 0 is false, so NaN would slip past it and be stored.
  if (!std::isfinite(m)) {
    Debug::LogError("Rigidbody.mass must be a finite number; the value is ignored.");
    return;
  }
  if (m <= 0.f) {
    Debug::LogError("Rigidbody.mass must be greater than 0; it is set to 1e-7.");
    m = kMinMass;
  }
  mass_ = m;
}

void Rigidbody::set_drag(float d) {
  if (!std::isfinite(d) || d < 0.f) {
    Debug::LogError("Rigidbody.drag must be 0 or more; the value is ignored.");
    return;
  }
  drag_ = d;
}

void Rigidbody::set_angularDrag(float d) {
  if (!std::isfinite(d) || d < 0.f) {
    Debug::LogError("Rigidbody.angularDrag must be 0 or more; the value is ignored.");
    return;
  }
  angularDrag_ = d;
}

void Rigidbody::set_maxAngularVelocity(float v) {
  // Written as a negation so that NaN is refused too. Infinity passes, which amounts to no limit.
  if (!(v >= 0.f)) {
    Debug::LogError("Rigidbody.maxAngularVelocity must be 0 or more; the value is ignored.");
    return;
  }
  maxAngularVelocity_ = v;
}

Vector3 Rigidbody::inertiaTensor() const {
  if (inertiaSet_) return inertiaTensor_;
  Bounds b;
  if (!AttachedBounds(this, b)) return Vector3::one();
  const Vector3 s = b.size();
  // Solid box formula, mass / 12 times the sum of the two other sides squared. Mass 12 and size
  // (1, 2, 3) give (4 + 9, 1 + 9, 1 + 4) = (13, 10, 5).
  const float k = mass_ / 12.f;
  // Keeps each component above zero for flat bounds or a tiny mass, as set_inertiaTensor demands
  // of given values.
  auto atLeast = [](float v) { return std::max(v, 1e-6f); };
  return {atLeast(k * (s.y * s.y + s.z * s.z)), atLeast(k * (s.x * s.x + s.z * s.z)),
          atLeast(k * (s.x * s.x + s.y * s.y))};
}

void Rigidbody::set_inertiaTensor(const Vector3& v) {
  if (!Finite(v) || v.x <= 0.f || v.y <= 0.f || v.z <= 0.f) {
    Debug::LogError("Rigidbody.inertiaTensor needs finite components above 0; the value is ignored.");
    return;
  }
  inertiaTensor_ = v;
  // From here on the given tensor is returned as it is, whatever the mass or the colliders become.
  inertiaSet_ = true;
}

Vector3 Rigidbody::worldCenterOfMass() const {
  Bounds b;
  return AttachedBounds(this, b) ? b.center() : position();
}

Vector3 Rigidbody::position() const { return transform()->position(); }
void Rigidbody::set_position(const Vector3& p) {
  if (CheckVector(p, "position")) transform()->set_position(p);
}
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }
void Rigidbody::set_rotation(const Quaternion& q) { transform()->set_rotation(q); }

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  // The vector is checked first, so a non-finite one is reported even on a kinematic body.
  if (!CheckVector(force, "AddForce") || isKinematic_) return;
  switch (mode) {
    // Mass is divided out now, so a later set_mass does not change forces already gathered. At
    // mass 2, a Force of 10 adds 5 to the acceleration and an Impulse of 10 adds 5 to the velocity
    // change.
    case ForceMode::Force: accel_ += force / mass_; break;
    case ForceMode::Acceleration: accel_ += force; break;
    case ForceMode::Impulse: deltaV_ += force / mass_; break;
    case ForceMode::VelocityChange: deltaV_ += force; break;
    default: Debug::LogError("Rigidbody.AddForce: unknown force mode " + std::to_string(static_cast<int>(mode)));
  }
}

// Turned to world axes with the rotation at the time of the call; turning the body before the step
// does not turn the force.
void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!CheckVector(torque, "AddTorque") || isKinematic_) return;
  // Unlike in AddForce, nothing is scaled here: torque and angular impulse are summed as given,
  // apart from the two modes that do not depend on inertia.
  switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Acceleration: angAccel_ += torque; break;
    case ForceMode::Impulse: angImpulse_ += torque; break;
    case ForceMode::VelocityChange: angDeltaV_ += torque; break;
    default: Debug::LogError("Rigidbody.AddTorque: unknown force mode " + std::to_string(static_cast<int>(mode)));
  }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
  if (!std::isfinite(explosionForce) || !std::isfinite(explosionRadius) || !std::isfinite(upwardsModifier) ||
      !Finite(explosionPosition)) {
    Debug::LogError("Rigidbody.AddExplosionForce needs finite arguments; the call is ignored.");
    return;
  }
  if (isKinematic_) return;
  const Vector3 centre = worldCenterOfMass();
  float distance = std::numeric_limits<float>::infinity();
  const std::vector<Collider*> colliders = AttachedColliders(this);
  for (Collider* c : colliders)
    distance = std::min(distance, Vector3::Distance(c->ClosestPoint(explosionPosition), explosionPosition));
  if (colliders.empty()) distance = Vector3::Distance(centre, explosionPosition);
  float force = explosionForce;
  if (explosionRadius > 0.f) {
    if (distance > explosionRadius) return;
    // With force 100, radius 5 and distance 2 this leaves 60; at exactly the radius it leaves 0.
    force *= 1.f - distance / explosionRadius;
  }
  // With the centre at the origin, an explosion at (2, 0, 0) and a modifier of 2, the push starts
  // from (2, -2, 0) and runs along (-1, 1, 0), normalized.
  Vector3 dir = (centre - (explosionPosition - Vector3::up() * upwardsModifier)).normalized();
  // When the lowered explosion sits on the centre there is no direction to take, so the body is
  // pushed straight up.
  if (dir == Vector3::zero()) dir = Vector3::up();
  AddForce(dir * force, mode);
}

void Rigidbody::MovePosition(const Vector3& p) {
  if (!CheckVector(p, "MovePosition")) return;
  // One target is kept, so a second call before the step replaces the first.
  movePosition_ = p;
  hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  moveRotation_ = q.normalized();
  hasMoveRotation_ = true;
}

void Rigidbody::Serialize(Archive& a) {
  a("mass", mass_);
  a("drag", drag_);
  a("angularDrag", angularDrag_);
  a("useGravity", useGravity_);
  a("isKinematic", isKinematic_);
  a("constraints", constraints_);
  a("collisionDetectionMode", collisionDetectionMode_);
}

// Serialize hands over the fields themselves, past the setters, so the same limits are enforced
// here. A setter can keep the previous value; here the stored value is the bad one, so a fixed
// value replaces it.
void Rigidbody::OnValidate() {
  if (!std::isfinite(mass_) || mass_ <= 0.f) {
    Debug::LogError("Rigidbody.mass must be greater than 0; it is set to 1e-7.");
    mass_ = kMinMass;
  }
  if (!std::isfinite(drag_) || drag_ < 0.f) {
    Debug::LogError("Rigidbody.drag must be 0 or more; it is set to 0.");
    drag_ = 0.f;
  }
  if (!std::isfinite(angularDrag_) || angularDrag_ < 0.f) {
    Debug::LogError("Rigidbody.angularDrag must be 0 or more; it is set to 0.05.");
    angularDrag_ = 0.05f;
  }
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().AddBody(this); }

void Rigidbody::OnDisable() { PhysicsWorld::Get().RemoveBody(this); }

}  // namespace engine
