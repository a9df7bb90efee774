#pragma once
// The base of pooled projectiles: launching along the owner's forward axis, one hit report per
// victim and launch, and the release back to the pool (deactivation: pooled projectiles are never
// destroyed). Hit listeners are cleared at every release, so a reused projectile reports only to
// the shot it is flying for.
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "engine/physics/Physics.h"

namespace game {

// The receiver of a flight's hits, held weakly by the projectile: setting it allocates nothing, so a
// shooter can hand its receiver to every shot.
class IProjectileHitSink {
 public:
  virtual ~IProjectileHitSink() = default;
  virtual void OnProjectileHit(engine::GameObject* owner, engine::GameObject* victim, const engine::Vector3& point) = 0;
};

class ProjectileMover : public engine::MonoBehaviour {
 public:
  // (owner, victim, contact point)
  using HitEvent = engine::Event<engine::GameObject*, engine::GameObject*, const engine::Vector3&>;

  // Takes the rigidbody, then Initialize.
  void Awake() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  // A fresh flight: no victims reported yet, the owner's forward as direction, then activation
  // (the subclass's OnEnable starts the flight).
  void Launch(engine::GameObject* owner, float speed, float range, int hitMask);
  void ClearHitListeners() {
    Hit.Clear();
    hitSink_.reset();
  }
  // Told of each hit of this flight before the Hit listeners; gone at the release, as they are.
  void SetHitSink(std::weak_ptr<IProjectileHitSink> sink) { hitSink_ = std::move(sink); }
  bool hasHitSink() const { return !hitSink_.expired(); }

  HitEvent Hit;

  engine::GameObject* owner() const { return owner_.get(); }
  float speed() const { return speed_; }
  float range() const { return range_; }
  float travelled() const { return travelled_; }
  const engine::Vector3& direction() const { return direction_; }
  int hitMask() const { return hitMask_; }
  engine::Rigidbody* body() const { return rigidbody_.get(); }

 protected:
  virtual void Initialize() {}
  virtual bool IgnoreRigidbodyHits() const { return false; }
  virtual void HandleCollision(const engine::Collision& collision, bool ignoreRigidbodyHits) = 0;

  engine::Ref<engine::GameObject> owner_;
  float speed_ = 0.f;
  float range_ = 0.f;
  engine::Vector3 direction_;
  float travelled_ = 0.f;
  engine::Vector3 lastPosition_;
  engine::Ref<engine::Rigidbody> rigidbody_;
  int hitMask_ = 0;
  std::vector<int> hitIds_;

 private:
  std::weak_ptr<IProjectileHitSink> hitSink_;
};

// The first contact's point (the body's position when the message carries none) and normal.
engine::Vector3 ContactPointOf(const engine::Collision& collision, const engine::Transform* fallback);
engine::Vector3 ContactNormalOf(const engine::Collision& collision);

}  // namespace game
