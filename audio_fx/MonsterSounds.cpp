/*
 * Plays a monster's growls and damage sounds. Awake must run before growling starts, because it
 * draws the wait and finds the combatant that the coroutine checks before and after each wait.
 */
#include "audio_fx/MonsterSounds.h"

#include "engine/core/Debug.h"
#include "engine/math/Random.h"

namespace game {

void MonsterSounds::Awake() {
  SoundPlayer::Awake();
  // Gives 5 to 9 whole seconds, drawn once and reused for every growl of this monster.
  growlWait_ = engine::WaitForSeconds{static_cast<float>(engine::Random::Range(kMinInterval, kMaxInterval))};
  combatant_ = GetComponent<ICombatant>();
}

void MonsterSounds::StartGrowling() { StartCoroutine(kGrowlRoutine); }

void MonsterSounds::StopGrowling() { StopCoroutine(kGrowlRoutine); }

void MonsterSounds::PlayTakenDamage() {
  if (damageThrottle_.TryPass()) Play(SoundId::MonsterTakenDamage, monsterOptions_);
}

// The method is found by its name, so renaming PlayDeath means changing kDelayedMethod too.
void MonsterSounds::ScheduleDelayed() { Invoke(kDelayedMethod, kDelay); }

engine::IEnumerator MonsterSounds::GrowlRoutine() {
  for (;;) {
    ICombatant* combatant = combatant_.get();
    if (!combatant) {
      engine::Debug::LogError("MonsterSounds on '" + gameObject()->name() +
                              "': the object has no combatant (null reference); growling ends");
      co_return;
    }
    if (!combatant->IsAlive()) co_return;
    co_await growlWait_;
    // A monster that died during the wait stays silent.
    combatant = combatant_.get();
    if (!combatant || !combatant->IsAlive()) co_return;
    Play(SoundId::MonsterGrowl);
  }
}

}  // namespace game
