/*
 * Heals a wounded character step by step in a coroutine that the vitals component runs. Start
 * replaces the previous routine, and Stop ends it through the kept handle.
 */
#include "characters/vitals/HealthRegeneration.h"

#include "characters/vitals/LevelledVitals.h"
#include "engine/core/Debug.h"

namespace game {

void HealthRegeneration::Start(float percent, float seconds) {
  percent_ = percent;
  interval_ = engine::WaitForSeconds{seconds};
  Stop();
  LevelledVitals* v = vitals_.get();
  if (!v) {
    engine::Debug::LogError("HealthRegeneration.Start: the character has no vitals (null reference)");
    return;
  }
  routine_ = v->StartCoroutine(Regenerate(vitals_, percent_, interval_));
  running_ = true;
}

void HealthRegeneration::Stop() {
  if (!running_) return;
  running_ = false;
  if (LevelledVitals* v = vitals_.get()) v->StopCoroutine(routine_);
}

engine::IEnumerator HealthRegeneration::Regenerate(engine::Ref<LevelledVitals> vitals, float percent,
                                                   engine::WaitForSeconds interval) {
  for (;;) {
    // Looked up again each round, because the vitals may go during the wait.
    LevelledVitals* v = vitals.get();
    if (!v) co_return;
    // Comes before the first wait. 10 % of 55 current health is 5.5, so 5 points; a share below
    // one point adds 0.
    if (!v->IsFullHealth()) v->Heal(static_cast<float>(static_cast<int>(percent / 100.f * v->CurrentHealth())), true);
    co_await interval;
  }
}

}  // namespace game
