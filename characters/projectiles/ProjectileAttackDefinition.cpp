/*
 * Throws pooled explosive bodies and turns the victims they report into damage. The muzzle and
 * planting calls both end in Fire, which places a body, throws it and hooks this asset to its two
 * callbacks. When the fuse runs out, the body calls back into Apply for each victim and then into
 * OnBodyExploded. Initialize has to run before the first throw, because it builds the pool.
 */
#include "characters/projectiles/ProjectileAttackDefinition.h"

#include <string>

#include "characters/combat/DamageDelivery.h"
#include "characters/projectiles/GrenadeExplosive.h"
#include "characters/vitals/LevelledVitals.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

ProjectileAttackDefinition::~ProjectileAttackDefinition() = default;

void ProjectileAttackDefinition::Serialize(engine::Archive& a) {
  AttackDefinition::Serialize(a);
  a("bodyPrefab", bodyPrefab);
  a("PoolCanGrow", PoolCanGrow);
  a("PoolSize", PoolSize);
}

void ProjectileAttackDefinition::Initialize() {
  // Uses the serialized prefab, size and growth flag as they are now; later changes to them do not
  // reach this pool.
  pool_ = std::make_unique<AddressablePool<GrenadeExplosive>>(bodyPrefab, PoolSize, PoolCanGrow);
}

bool ProjectileAttackDefinition::Fire(engine::GameObject* owner, const engine::Vector3& position,
                                      const engine::Quaternion& rotation, const engine::Vector3& velocity, int layer,
                                      bool showMarker) {
  if (!pool_) {
    engine::Debug::LogError("ProjectileAttackDefinition.Fire of '" + name() + "': the asset was never initialized");
    return false;
  }
  GrenadeExplosive* body = pool_->Get();
  if (!body) return false;
  // Placed before Throw, which puts the marker at the launch point and activates the body.
  body->transform()->set_position(position);
  body->transform()->set_rotation(rotation);
  body->gameObject()->set_layer(layer);
  body->Throw(owner, velocity, showMarker, kFuseSeconds, nullptr, true);
  // The callbacks stay on the body for the whole fuse, so they hold a Ref and check it instead of
  // capturing a bare this.
  engine::Ref<ProjectileAttackDefinition> self = this;
  // Added anew on every throw because the body clears its victim listeners after each explosion; a
  // reused body therefore does not report a victim twice to this asset.
  body->VictimHit.Add([self](engine::GameObject* source, engine::GameObject* victim, const engine::Vector3& point) {
    if (const ProjectileAttackDefinition* asset = self.get()) asset->Apply(source, victim, point);
  });
  // Assigned rather than added, so it replaces the callback left from the body's previous flight.
  body->Exploded = [self] {
    if (ProjectileAttackDefinition* asset = self.get()) asset->OnBodyExploded();
  };
  return true;
}

bool ProjectileAttackDefinition::FireFromMuzzle(engine::GameObject* owner, engine::Transform* muzzle,
                                                const engine::Vector3& velocity, int layer) {
  if (!muzzle) {
    engine::Debug::LogError("ProjectileAttackDefinition.FireFromMuzzle of '" + name() + "': no muzzle");
    return false;
  }
  return Fire(owner, muzzle->position(), muzzle->rotation(), velocity, layer, false);
}

bool ProjectileAttackDefinition::PlaceAt(engine::GameObject* owner, const engine::Vector3& position, int layer) {
  return Fire(owner, position, engine::Quaternion::identity(), engine::Vector3::zero(), layer, true);
}

void ProjectileAttackDefinition::Apply(engine::GameObject* source, engine::GameObject* target,
                                       const engine::Vector3& point) const {
  // The thrower can be gone before the fuse ends, and its blast then deals no damage through this
  // asset.
  if (!engine::IsAlive(source) || !engine::IsAlive(target)) return;
  const LevelledVitals* attacker = source->GetComponent<LevelledVitals>();
  if (!attacker) {
    engine::Debug::LogError("ProjectileAttackDefinition.Apply of '" + name() + "': '" + source->name() +
                            "' has no LevelledVitals");
    return;
  }
  // A collider child that forwards its hits has its character's vitals above it.
  const LevelledVitals* victim = target->GetComponent<LevelledVitals>();
  // Unlike the attacker, a victim may lack vitals altogether, such as a door; the hit is still
  // delivered, with a null victim in the damage rule.
  if (!victim) victim = target->GetComponentInParent<LevelledVitals>();
  DeliverHit(source, target, ComputeDamage(attacker, victim), point);
}

void ProjectileAttackDefinition::OnBodyExploded() {
  if (BodyExploded.count() > 0) BodyExploded.Invoke(this);
}

void ProjectileAttackDefinition::ReleasePool() {
  if (pool_) pool_->ReleaseAll();
}

}  // namespace game
