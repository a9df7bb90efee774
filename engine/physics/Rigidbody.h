#pragma once
// A simulated body: gravity, drag, forces and contacts move its transform once per fixed step.
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

// Bit values as the engine's; any int is stored as given (-15 is every bit but the position ones).
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator^(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) ^ static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<int>(a));
}
constexpr RigidbodyConstraints& operator|=(RigidbodyConstraints& a, RigidbodyConstraints b) { return a = a | b; }
constexpr RigidbodyConstraints& operator&=(RigidbodyConstraints& a, RigidbodyConstraints b) { return a = a & b; }

// How AddForce reads its vector: Force (N, over the step, by mass), Impulse (N·s, by mass),
// VelocityChange (m/s), Acceleration (m/s², over the step). Values as the engine's.
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

// How contacts are found. Discrete tests the poses after each step, so a fast body may pass a thin
// collider between two steps; the continuous modes sweep the body's round colliders (spheres and
// capsules) along the step's motion and stop it at the first contact, whose collision message is
// then raised there. Values as the engine's; the three continuous modes behave alike here.
enum class CollisionDetectionMode : int { Discrete = 0, Continuous = 1, ContinuousDynamic = 2, ContinuousSpeculative = 3 };

class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;

  Vector3 velocity() const { return velocity_; }
  void set_velocity(const Vector3& v);
  // Radians per second, world axes.
  Vector3 angularVelocity() const { return angularVelocity_; }
  void set_angularVelocity(const Vector3& v);
  // Must be > 0; other values are reported and the mass becomes 1e-7.
  float mass() const { return mass_; }
  void set_mass(float m);
  // Velocity scales by clamp01(1 - drag * dt) each step. Negative values are reported and ignored.
  float drag() const { return drag_; }
  void set_drag(float d);
  float angularDrag() const { return angularDrag_; }
  void set_angularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void set_useGravity(bool v) { useGravity_ = v; }
  // Kinematic bodies ignore forces, gravity and contacts; they move by MovePosition/MoveRotation
  // or their transform, and push dynamic bodies.
  bool isKinematic() const { return isKinematic_; }
  void set_isKinematic(bool v) { isKinematic_ = v; }
  CollisionDetectionMode collisionDetectionMode() const { return collisionDetectionMode_; }
  void set_collisionDetectionMode(CollisionDetectionMode m) { collisionDetectionMode_ = m; }
  RigidbodyConstraints constraints() const { return constraints_; }
  void set_constraints(RigidbodyConstraints c) { constraints_ = c; }
  // Angular speed limit in rad/s (7 by default).
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void set_maxAngularVelocity(float v);
  // Diagonal inertia, world axes. Until set, a solid box over the attached colliders' bounds
  // (mass-scaled; (1, 1, 1) without colliders).
  Vector3 inertiaTensor() const;
  void set_inertiaTensor(const Vector3& v);
  // Centre of the attached colliders' bounds (the position without colliders).
  Vector3 worldCenterOfMass() const;

  // The transform's world pose; setting it moves the transform at once.
  Vector3 position() const;
  void set_position(const Vector3& p);
  Quaternion rotation() const;
  void set_rotation(const Quaternion& q);

  // Forces gather until the next fixed step, which applies them once. Kinematic bodies ignore
  // them; non-finite vectors are reported and ignored.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddForce(float x, float y, float z, ForceMode mode = ForceMode::Force) { AddForce(Vector3(x, y, z), mode); }
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  // A push away from `explosionPosition` of explosionForce * (1 - d / explosionRadius), d being the
  // distance from the explosion to the nearest point of the attached colliders (to the centre of
  // mass without colliders); nothing beyond the radius, the full force for a radius of 0. The
  // direction runs from the explosion moved down by upwardsModifier to the centre of mass.
  void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.f, ForceMode mode = ForceMode::Force);
  // Moves the body at the next fixed step (kinematic bodies get the matching velocity for it).
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  void Serialize(Archive& a) override;
  void OnValidate() override;
  void OnEnable() override;
  void OnDisable() override;

 public:  // engine internals
  bool FrozenPosition(int axis) const { return (static_cast<int>(constraints_) >> (1 + axis)) & 1; }
  bool FrozenRotation(int axis) const { return (static_cast<int>(constraints_) >> (4 + axis)) & 1; }

  Vector3 velocity_;
  Vector3 angularVelocity_;
  float mass_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  CollisionDetectionMode collisionDetectionMode_ = CollisionDetectionMode::Discrete;
  float maxAngularVelocity_ = 7.f;
  Vector3 inertiaTensor_;
  bool inertiaSet_ = false;
  // Gathered since the last step.
  Vector3 accel_, deltaV_, torque_, angAccel_, angImpulse_, angDeltaV_;
  bool hasMovePosition_ = false, hasMoveRotation_ = false;
  Vector3 movePosition_;
  Quaternion moveRotation_;
  // Velocity of a kinematic body over its last step (for contacts).
  Vector3 kinematicVelocity_;
  int bodyIndex_ = -1;
};

}  // namespace engine
