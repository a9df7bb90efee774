/*
 * Drives the flying robot's sounds from its life state. Awake prepares the wait, the combatant and
 * the loop state that the other methods rely on. Death then shuts off the flight loop for good,
 * while the communication coroutine ends itself once the combatant is no longer alive.
 */
#include "audio_fx/MonsterBlasterSounds.h"

#include "engine/core/Debug.h"
#include "engine/math/Random.h"

namespace game {

void MonsterBlasterSounds::Awake() {
  SoundPlayer::Awake();
  // Drawn once, so each robot keeps one interval of 5 to 19 whole seconds for all its waits.
  communicationWait_ = engine::WaitForSeconds{static_cast<float>(engine::Random::Range(kMinInterval, kMaxInterval))};
  combatant_ = GetComponent<ICombatant>();
  loopState_ = 1;
}

void MonsterBlasterSounds::StartCommunication() { StartCoroutine(kCommunicationRoutine); }

void MonsterBlasterSounds::StopCommunication() { StopCoroutine(kCommunicationRoutine); }

void MonsterBlasterSounds::PlayFlying() {
  if (!dead_) Play(SoundId::FlyingRobot, flyOptions_);
}

void MonsterBlasterSounds::PlayTakenDamage() {
  if (damageThrottle_.TryPass()) Play(SoundId::MonsterBlasterTakenDamage, blasterOptions_);
}

// The dead flag blocks a later PlayFlying, and loop state 0 keeps a mute change from restarting
// the flight loop through PlayOrStop.
void MonsterBlasterSounds::PlayDeath() {
  Stop(SoundId::FlyingRobot);
  Play(SoundId::MonsterBlasterDeath);
  dead_ = true;
  loopState_ = 0;
}

engine::IEnumerator MonsterBlasterSounds::CommunicationRoutine() {
  for (;;) {
    ICombatant* combatant = combatant_.get();
    if (!combatant) {
      engine::Debug::LogError("MonsterBlasterSounds on '" + gameObject()->name() +
                              "': the object has no combatant (null reference); communication ends");
      co_return;
    }
    if (!combatant->IsAlive()) co_return;
    co_await communicationWait_;
    // A robot that died during the wait stays silent.
    combatant = combatant_.get();
    if (!combatant || !combatant->IsAlive()) co_return;
    Play(SoundId::MonsterBlasterCommunication);
  }
}

}  // namespace game
