/*
 * Keeps a running tally of a drain beside the real vitals, which change only through ApplyDrain
 * and Heal.
 */
#include "characters/projectiles/DrainParticipant.h"

#include "characters/vitals/LevelledVitals.h"

namespace game {

namespace {
double PercentOf(double health, double maximum) { return maximum > 0.0 ? health / maximum * 100.0 : 0.0; }
}  // namespace

DrainParticipant::DrainParticipant(LevelledVitals* vitals) : vitals_(vitals) {
  if (vitals) health_ = vitals->CurrentHealth();
}

double DrainParticipant::StartHealthPercent() const {
  LevelledVitals* v = vitals_.get();
  return v ? PercentOf(health_, v->MaxHealth()) : 0.0;
}

float DrainParticipant::Take(int points) {
  // There is no floor at 0: Take(5) from 3 leaves -2, with 5 drained.
  health_ -= static_cast<float>(points);
  drained_ += static_cast<float>(points);
  return drained_;
}

void DrainParticipant::ApplyDrain() {
  // drained_ is not reset, so a second call would deal the same damage again.
  if (LevelledVitals* v = vitals_.get()) v->TakeDamage(drained_);
}

void DrainParticipant::Heal(int points) {
  if (LevelledVitals* v = vitals_.get()) v->Heal(static_cast<float>(points), true);
}

}  // namespace game
