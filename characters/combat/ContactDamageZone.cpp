/*
 * Turns trigger contacts into paced hits. A contact that passes the layer mask goes to Damage,
 * which looks up the vitals, asks CanHit and hands the hit to DeliverHit. They share one map of
 * hit times: CanHit enters a newcomer, Damage renews the time after delivery, and OnLeave erases
 * it.
 */
#include "characters/combat/ContactDamageZone.h"

#include "characters/DamageInfo.h"
#include "characters/combat/DamageDelivery.h"
#include "characters/vitals/LevelledVitals.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"

namespace game {

void ContactDamageZone::Serialize(engine::Archive& a) {
  a("layerMask", layerMask);
  a("cooldownSeconds", cooldownSeconds);
}

void ContactDamageZone::OnContact(engine::Collider* other) {
  if (!other) return;
  engine::GameObject* go = other->gameObject();
  if ((layerMask.value & (1 << go->layer())) != 0) Damage(go);
}

void ContactDamageZone::OnLeave(engine::Collider* other) {
  if (other) lastHit_.erase(other->gameObject()->GetInstanceID());
}

bool ContactDamageZone::CanHit(engine::GameObject* victim) {
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  // try_emplace leaves an existing time alone, so a refused contact does not lengthen the wait:
  // after a hit at 10.0 with 3 seconds, 12.9 is refused and 13.0 passes.
  auto [it, added] = lastHit_.try_emplace(victim->GetInstanceID(), now);
  if (added) return true;
  return now - it->second >= static_cast<double>(cooldownSeconds);
}

bool ContactDamageZone::Damage(engine::GameObject* victim) {
  if (!victim) return false;
  LevelledVitals* vitals = victim->GetComponent<LevelledVitals>();
  if (!vitals) return false;
  // Asked after the vitals check because CanHit writes an entry for a newcomer; an object without
  // vitals gets none.
  if (!CanHit(victim)) return false;
  DamageInfo hit;
  hit.Amount = 0.5f * vitals->MaxHealth();
  hit.IsCritical = false;
  hit.AttackType = kAttackType;
  DeliverHit(gameObject(), victim, hit, engine::Vector3{});
  lastHit_[victim->GetInstanceID()] = engine::Time::realtimeSinceStartupAsDouble();
  return true;
}

bool ContactDamageZone::Remembers(const engine::GameObject* victim) const {
  return victim && lastHit_.count(victim->GetInstanceID()) != 0;
}

}  // namespace game
