/*
 * Computes what a hit costs and, for melee weapons, delivers it. The base rule adds a random
 * variation to the attacker's own damage, applies the critical roll, subtracts the target's
 * resistance and keeps a minimum. The finisher asset tries its own roll first and falls back to
 * that rule, while the weapon asset passes the result on to DeliverHit.
 */
#include "characters/combat/AttackDefinition.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "characters/combat/DamageDelivery.h"
#include "characters/vitals/LevelledVitals.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"

namespace game {

void AttackDefinition::Serialize(engine::Archive& a) {
  a("AttackInterval", AttackInterval);
  a("AttackRange", AttackRange);
  a("MinDamage", MinDamage);
  a("MaxDamage", MaxDamage);
  a("CriticalChance", CriticalChance);
  a("CriticalMultiplier", CriticalMultiplier);
}

DamageInfo AttackDefinition::ComputeDamage(const LevelledVitals* attacker, const LevelledVitals* target) const {
  if (!attacker) {
    engine::Debug::LogError("AttackDefinition.ComputeDamage of '" + name() + "': no attacker vitals");
    return DamageInfo{0.f, false, AttackType()};
  }
  float value = attacker->GetDamage() + engine::Random::Range(MinDamage, MaxDamage);
  // The strict comparison means a chance of 0 gives no critical hit, since no draw lies below 0.
  const bool critical = engine::Random::value() < CriticalChance;
  if (critical) value *= CriticalMultiplier;
  // Resistance comes off after the multiplier, so a critical hit does not enlarge it. Example:
  // damage 10 plus a draw of 8 is 18, doubled by a critical to 36, less resistance 6 leaves 30.
  if (target) value -= target->Resistance();
  // Resistance cannot push a hit below MinDamage: with a minimum of 5, a value of -4 becomes 5.
  // The fraction is cut off afterwards, so 7.9 counts as 7.
  value = std::max(MinDamage, value);
  return DamageInfo{std::trunc(value), critical, AttackType()};
}

void AttackDefinitionVariant::Serialize(engine::Archive& a) {
  AttackDefinition::Serialize(a);
  a("projectilePrefab", projectilePrefab);
  a("ProjectileSpeed", ProjectileSpeed);
  a("MaxDistance", MaxDistance);
  a("PoolSize", PoolSize);
  a("PoolCanGrow", PoolCanGrow);
  a("attackType", attackType);
}

DamageInfo FinisherAttackDefinition::ComputeDamage(const LevelledVitals* attacker,
                                                   const LevelledVitals* target) const {
  if (FinisherOption::Enabled && target && target->HealthPercent() <= FinisherOption::HealthThresholdPercent) {
    const int roll = engine::Random::Range(0, 100);
    // With a chance of 20, rolls 0 to 19 finish. The full maximum health is returned without
    // resistance or a critical; a higher roll goes on to the ordinary rule and its own draws.
    if (FinisherOption::RollFinisher(roll)) return DamageInfo{target->MaxHealth(), false, AttackType()};
  }
  return AttackDefinitionVariant::ComputeDamage(attacker, target);
}

void WeaponAttackDefinition::Apply(engine::GameObject* source, engine::GameObject* target,
                                   const engine::Vector3& point) const {
  if (!source || !target) {
    engine::Debug::LogError("WeaponAttackDefinition.Apply of '" + name() + "': no " +
                            (source ? "target" : "source") + " object");
    return;
  }
  const LevelledVitals* attacker = source->GetComponent<LevelledVitals>();
  if (!attacker) {
    engine::Debug::LogError("WeaponAttackDefinition.Apply of '" + name() + "': '" + source->name() +
                            "' has no LevelledVitals");
    return;
  }
  // A target without vitals passes null here, so no resistance is taken off and the hit is still
  // delivered.
  const DamageInfo hit = ComputeDamage(attacker, target->GetComponent<LevelledVitals>());
  DeliverHit(source, target, hit, point);
}

}  // namespace game
