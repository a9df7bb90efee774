/*
 * Applies damage in one delivery phase and announces death in the next. OnHit lowers health and
 * raises deathToTell_ on the killing hit; OnDamaged, which DeliverHit calls after the hit
 * receivers, consumes that flag and calls the listeners.
 */
#include "characters/combat/HealthDamageReceiver.h"

#include "characters/vitals/LevelledVitals.h"
#include "engine/core/Debug.h"

namespace game {

void HealthDamageReceiver::Awake() {
  vitals_ = GetComponent<LevelledVitals>();
  deathListeners_.clear();
  for (IDeathListener* listener : GetComponents<IDeathListener>()) deathListeners_.emplace_back(listener);
}

void HealthDamageReceiver::OnHit(engine::GameObject*, const DamageInfo& hit, const engine::Vector3&) {
  LevelledVitals* vitals = vitals_.get();
  if (!vitals) {
    engine::Debug::LogError("HealthDamageReceiver on '" + name() + "': no LevelledVitals on the object");
    return;
  }
  // Health already at 0 ends here, so a death from another cause is not announced by a later hit.
  if (vitals->CurrentHealth() <= 0.f) return;
  vitals->TakeDamage(hit.Amount);
  if (vitals->CurrentHealth() <= 0.f && !dead_) {
    dead_ = true;
    deathToTell_ = true;
  }
}

void HealthDamageReceiver::OnDamaged(engine::GameObject* source, const DamageInfo& hit) {
  if (!deathToTell_) return;
  // Cleared before the loop, so a listener that sets off another delivery does not get the death
  // told twice.
  deathToTell_ = false;
  for (const engine::Ref<IDeathListener>& ref : deathListeners_)
    if (IDeathListener* listener = ref.get()) listener->OnKilled(source, hit);
}

}  // namespace game
