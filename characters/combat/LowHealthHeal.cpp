/*
 * Heals a character whose health percentage has fallen to a threshold, with TryHeal checking
 * health first and the interval last.
 */
#include "characters/combat/LowHealthHeal.h"

#include "characters/vitals/LevelledVitals.h"
#include "engine/core/Time.h"

namespace game {

void LowHealthHeal::Init(const UpgradeDefinition& settings) {
  settings_ = settings;
  interval_ = settings.value3;
}

bool LowHealthHeal::IsIntervalOver() const {
  return !healed_ || engine::Time::realtimeSinceStartupAsDouble() - lastHeal_ > interval_;
}

void LowHealthHeal::TryHeal(LevelledVitals* vitals) {
  // The maximum is a divisor below, so 0 has to be turned away here.
  if (!vitals || vitals->MaxHealth() <= 0.f) return;
  const float percent = vitals->CurrentHealth() / vitals->MaxHealth() * 100.f;
  if (percent <= 0.f || percent > settings_.value2) return;
  if (!IsIntervalOver()) return;
  // Stamped first: the heal announces a health change, which may ask again.
  lastHeal_ = engine::Time::realtimeSinceStartupAsDouble();
  healed_ = true;
  // The inner cast drops the fraction: 15 % of 250 is 37.5 and heals 37.
  vitals->Heal(static_cast<float>(static_cast<int>(settings_.value / 100.f * vitals->MaxHealth())), true);
}

}  // namespace game
