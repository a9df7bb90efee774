/*
 * Holds what the pooled projectiles share: the launch data, the filter on collisions and the hit
 * report. Launch stores the flight's data and activates the object; OnCollisionEnter then reports
 * a new victim to the sink and the Hit listeners before the subclass's HandleCollision reacts.
 * That order matters, because a subclass may release the projectile there, which clears both
 * receivers.
 */
#include "characters/projectiles/ProjectileMover.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace game {

engine::Vector3 ContactPointOf(const engine::Collision& collision, const engine::Transform* fallback) {
  if (collision.contactCount() > 0) return collision.GetContact(0).point();
  return fallback ? fallback->position() : engine::Vector3::zero();
}

engine::Vector3 ContactNormalOf(const engine::Collision& collision) {
  return collision.contactCount() > 0 ? collision.GetContact(0).normal() : engine::Vector3::up();
}

void ProjectileMover::Awake() {
  // Taken before Initialize, so a subclass can already use body() there.
  rigidbody_ = GetComponent<engine::Rigidbody>();
  Initialize();
}

void ProjectileMover::Launch(engine::GameObject* owner, float speed, float range, int hitMask) {
  hitIds_.clear();
  owner_ = owner;
  speed_ = speed;
  range_ = range;
  hitMask_ = hitMask;
  direction_ = owner ? owner->transform()->forward() : transform()->forward();
  travelled_ = 0.f;
  lastPosition_ = transform()->position();
  // Activation comes last because OnEnable reads the values set above, such as range_ for its
  // timer.
  gameObject()->SetActive(true);
}

void ProjectileMover::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject();
  if (!other || other->layer() == gameObject()->layer()) return;
  const int id = other->GetInstanceID();
  // Bit n of the mask stands for layer n: a mask of 0x500 shifted right by 8 gives 5, whose lowest
  // bit is 1, so layer 8 is hit.
  const bool inMask = (static_cast<unsigned>(hitMask_) >> other->layer()) & 1u;
  if (inMask && std::find(hitIds_.begin(), hitIds_.end(), id) == hitIds_.end()) {
    // Stored before the callbacks run, so a further contact with the same object is not reported
    // again in this flight.
    hitIds_.push_back(id);
    const engine::Vector3 point = ContactPointOf(collision, transform());
    if (std::shared_ptr<IProjectileHitSink> sink = hitSink_.lock()) sink->OnProjectileHit(owner_.get(), other, point);
    Hit.Invoke(owner_.get(), other, point);
    HandleCollision(collision, true);
    return;
  }
  HandleCollision(collision, IgnoreRigidbodyHits());
}

}  // namespace game
