#pragma once
// The flying blaster robot's sounds: the flight loop (following the mute setting until it dies),
// communication at a random interval while it lives, shots, damage at most once a second, and death.
#include <string_view>

#include "audio_fx/DamageSoundThrottle.h"
#include "audio_fx/LoopingSoundSet.h"
#include "characters/ICombatant.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class MonsterBlasterSounds : public LoopingSoundSet {
 public:
  static constexpr std::string_view kCommunicationRoutine = "CommunicationRoutine";
  static constexpr int kMinInterval = 5;   // whole seconds, included
  static constexpr int kMaxInterval = 20;  // excluded

  // The player's awake; draws the interval, finds the object's combatant and marks the flight loop as
  // meant to play.
  void Awake() override;
  void StartCommunication();
  void StopCommunication();
  void PlayFlying();
  void StopFlying() { Stop(SoundId::FlyingRobot, true); }
  void PlayShoot() { Play(SoundId::MonsterBlasterShoot, blasterOptions_); }
  void PlayTakenDamage();
  void PlayDeath();

  // While the combatant lives: wait the interval, then communicate.
  engine::IEnumerator CommunicationRoutine();

  float communicationInterval() const { return communicationWait_.seconds; }
  bool dead() const { return dead_; }

  static void Reflect(engine::TypeBuilder<MonsterBlasterSounds>& t) {
    t.Method("StartCommunication", &MonsterBlasterSounds::StartCommunication);
    t.Method("StopCommunication", &MonsterBlasterSounds::StopCommunication);
    t.Method("PlayFlying", &MonsterBlasterSounds::PlayFlying);
    t.Method("StopFlying", &MonsterBlasterSounds::StopFlying);
    t.Method("PlayShoot", &MonsterBlasterSounds::PlayShoot);
    t.Method("PlayTakenDamage", &MonsterBlasterSounds::PlayTakenDamage);
    t.Method("PlayDeath", &MonsterBlasterSounds::PlayDeath);
    t.Coroutine(std::string(kCommunicationRoutine), &MonsterBlasterSounds::CommunicationRoutine);
  }

 protected:
  void OnMuteChanged() override { PlayOrStop(SoundId::FlyingRobot, false); }

 private:
  SoundPlayOptions flyOptions_{.Loop = true, .Fade = true};
  SoundPlayOptions blasterOptions_{.DontCheckIfPlaying = true};
  engine::WaitForSeconds communicationWait_{};
  engine::Ref<ICombatant> combatant_;
  DamageSoundThrottle damageThrottle_;
  bool dead_ = false;
};

}  // namespace game
