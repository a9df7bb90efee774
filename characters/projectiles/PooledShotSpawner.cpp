/*
 * Fires pooled projectiles and turns their hits into damage, for the general spawner and the
 * monster's single-muzzle variant. A shot passes the readiness check, takes a projectile from the
 * pool, launches it, counts the ammunition and then raises the attack notice. The hit comes back
 * later through a relay the projectile was given at launch. The finisher settings are static, so
 * one change applies to every spawner.
 */
#include "characters/projectiles/PooledShotSpawner.h"

#include <fmt/format.h>

#include <string>

#include "characters/combat/DamageDelivery.h"
#include "characters/projectiles/MonsterShotSpawner.h"
#include "characters/vitals/LevelledVitals.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"

namespace game {

// Starts on a private amount of -1, which is unlimited, until SetAmmo puts a shared one in its
// place. The relay keeps a raw pointer to this spawner, so it must not outlive it: self_ should
// stay the only lasting owner.
PooledShotSpawner::PooledShotSpawner(IAttackAnimator* animator, IAttackListener* listener,
                                     const AttackDefinitionVariant* shotAsset, int projectileLayer, int hitMask,
                                     ICooldown* cooldownComponent)
    : AttackBehaviour(animator, listener, shotAsset, cooldownComponent),
      ammo_(std::make_shared<ItemAmount>(-1)),
      shot_(shotAsset),
      projectileLayer_(projectileLayer),
      hitMask_(hitMask),
      self_(std::make_shared<HitRelay>(this)) {
  CreatePool();
}

PooledShotSpawner::PooledShotSpawner(IAttackAnimator* animator, IAttackListener* listener,
                                     const AttackDefinitionVariant* shotAsset, int projectileLayer, int hitMask,
                                     std::shared_ptr<ICooldown> cooldown)
    : AttackBehaviour(animator, listener, shotAsset, std::move(cooldown)),
      ammo_(std::make_shared<ItemAmount>(-1)),
      shot_(shotAsset),
      projectileLayer_(projectileLayer),
      hitMask_(hitMask),
      self_(std::make_shared<HitRelay>(this)) {
  CreatePool();
}

PooledShotSpawner::~PooledShotSpawner() = default;

void PooledShotSpawner::CreatePool() {
  const AttackDefinitionVariant* shot = shot_.get();
  // Without an asset pool_ stays null, and SpawnShot then returns null for every request.
  if (!shot) return;  // reported by the attack behaviour
  pool_ = std::make_unique<AddressablePool<ProjectileMover>>(shot->projectilePrefab, shot->PoolSize, shot->PoolCanGrow);
}

bool PooledShotSpawner::IsReady() const {
  if (!ammo_) return false;
  // Only -1 means unlimited; 0 and any other negative amount block the shot before the cooldown is
  // asked.
  if (ammo_->max != -1 && ammo_->max <= 0) return false;
  return AttackBehaviour::IsReady();
}

void PooledShotSpawner::ReportAmmo() {
  if (ammoChanged_) {
    // Calling a copy keeps the running function alive if it calls SetAmmo, which assigns
    // ammoChanged_. Callers make sure ammo_ is set.
    AmmoCallback callback = ammoChanged_;  // the callback may replace this spawner's amount
    callback(ammo_->max);
  }
}

void PooledShotSpawner::ConsumeAmmo() {
  if (!ammo_ || ammo_->max == -1) return;
  // Stops at 0, so a count can never slip to -1 and become unlimited. With 1 left, this shot
  // reports 0 and IsReady refuses the next one; a direct call at 0 reports 0 again.
  if (ammo_->max > 0) --ammo_->max;
  ReportAmmo();
}

ProjectileMover* PooledShotSpawner::SpawnShot(engine::GameObject* owner, engine::Transform* muzzle) {
  const AttackDefinitionVariant* shot = shot_.get();
  ProjectileMover* p = pool_ ? pool_->Get() : nullptr;
  if (!p || !shot) return nullptr;
  // Without a muzzle the projectile keeps the position and rotation it had; TryShoot rules that
  // case out beforehand.
  if (muzzle) {
    p->transform()->set_position(muzzle->position());
    p->transform()->set_rotation(muzzle->rotation());
  }
  p->gameObject()->set_layer(projectileLayer_);
  p->Launch(owner, shot->ProjectileSpeed, shot->MaxDistance, hitMask_);
  // Set on each launch, since a pooled projectile is used again and needs the sink of its current
  // shot.
  p->SetHitSink(self_);
  return p;
}

bool PooledShotSpawner::TryShoot(engine::GameObject* owner, engine::Transform* muzzle) {
  if (!IsReady()) return false;
  if (!muzzle) {
    engine::Debug::LogError("PooledShotSpawner.TryShoot: no muzzle to shoot from");
    return false;
  }
  // A pool with nothing to hand out ends the attempt here, so neither the ammunition nor the
  // attack notice is spent on it.
  if (!SpawnShot(owner, muzzle)) return false;
  ConsumeAmmo();
  NotifyAttack();
  return true;
}

void PooledShotSpawner::SetAmmo(std::shared_ptr<ItemAmount> amount, AmmoCallback callback) {
  if (!amount) {
    engine::Debug::LogError("PooledShotSpawner.SetAmmo: no amount");
    return;
  }
  // The amount is shared with the caller, so shots counted here show up in the caller's object
  // too.
  ammo_ = std::move(amount);
  ammoChanged_ = std::move(callback);
  ReportAmmo();
}

void PooledShotSpawner::ReleaseAll() {
  if (pool_) pool_->ReleaseAll();
}

void PooledShotSpawner::OnProjectileHit(engine::GameObject* owner, engine::GameObject* victim,
                                        const engine::Vector3& point) {
  // The projectile lands some time after the shot, and either object may be gone by then.
  if (!engine::IsAlive(owner) || !engine::IsAlive(victim)) return;
  const AttackDefinitionVariant* shot = shot_.get();
  if (!shot) return;
  const LevelledVitals* attacker = owner->GetComponent<LevelledVitals>();
  const LevelledVitals* target = victim->GetComponent<LevelledVitals>();
  // A collider on a child object has no vitals of its own, so the parents are searched. If none
  // are found, the damage is computed with a null target.
  if (!target) target = victim->GetComponentInParent<LevelledVitals>();
  DeliverHit(owner, victim, shot->ComputeDamage(attacker, target), point);
}

void PooledShotSpawner::SetFinisherOption(float chance, float healthPercent) {
  FinisherOption::ChancePercent = chance;
  FinisherOption::HealthThresholdPercent = healthPercent;
  FinisherOption::Enabled = true;
}

int PooledShotSpawner::RollPercent() { return engine::Random::Range(0, 100); }

// With a threshold of 20, a target at 20 percent health still gets a roll and one at 21 does not.
// A null target or a disabled option fails before any number is drawn.
bool PooledShotSpawner::RollFinisher(const LevelledVitals* target) {
  if (!FinisherOption::Enabled || !target) return false;
  if (target->HealthPercent() > FinisherOption::HealthThresholdPercent) return false;
  return FinisherOption::RollFinisher(RollPercent());
}

void MonsterShotSpawner::PerformAttack(engine::GameObject* attacker) {
  // Success means the muzzle was not null, which is why it is used below without a check.
  if (!TryShoot(attacker, muzzle_.get())) return;
  // The first shot is logged; the later ones would flood the log at the monster's rate of fire.
  if (shots_++ == 0) {
    const engine::Vector3 at = muzzle_->position();
    engine::Debug::Log(fmt::format("monster: {} fires its first shot from ({:.2f}, {:.2f}, {:.2f})",
                                   attacker ? attacker->name() : std::string("a monster"), at.x, at.y, at.z));
  }
}

MonsterShotSpawner::MonsterShotSpawner(IAttackAnimator* animator, IAttackListener* listener,
                                       const AttackDefinitionVariant* shotAsset, int projectileLayer, int hitMask,
                                       std::shared_ptr<ICooldown> cooldown, engine::Transform* muzzle)
    : PooledShotSpawner(animator, listener, shotAsset, projectileLayer, hitMask, std::move(cooldown)), muzzle_(muzzle) {}

MonsterShotSpawner::MonsterShotSpawner(IAttackAnimator* animator, IAttackListener* listener,
                                       const AttackDefinitionVariant* shotAsset, int projectileLayer, int hitMask,
                                       ICooldown* cooldownComponent, engine::Transform* muzzle)
    : PooledShotSpawner(animator, listener, shotAsset, projectileLayer, hitMask, cooldownComponent), muzzle_(muzzle) {}

}  // namespace game
