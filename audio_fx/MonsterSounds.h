#pragma once
// A monster's sounds: growls at a random interval while it lives, damage sounds at most once a second,
// paw swipes and death.
#include <string_view>

#include "audio_fx/DamageSoundThrottle.h"
#include "audio_fx/SoundPlayer.h"
#include "characters/ICombatant.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class MonsterSounds : public SoundPlayer {
 public:
  static constexpr std::string_view kGrowlRoutine = "GrowlRoutine";
  static constexpr std::string_view kDelayedMethod = "PlayDeath";
  static constexpr float kDelay = 1.0f;
  static constexpr int kMinInterval = 5;  // whole seconds, included
  static constexpr int kMaxInterval = 10; // excluded

  // The player's awake; draws the growl interval and finds the object's combatant.
  void Awake() override;
  void StartGrowling();
  void StopGrowling();
  void PlayTakenDamage();
  // Runs the delayed operation (PlayDeath) one second of game time later.
  void ScheduleDelayed();
  void PlayDeath() { Play(SoundId::MonsterDeath); }
  void PlayPawSwipe() { Play(SoundId::MonsterPawSwipe, monsterOptions_); }
  void PlayGrowl() { Play(SoundId::MonsterGrowl, monsterOptions_); }

  // While the combatant lives: wait the interval, then growl.
  engine::IEnumerator GrowlRoutine();

  float growlInterval() const { return growlWait_.seconds; }

  static void Reflect(engine::TypeBuilder<MonsterSounds>& t) {
    t.Method("StartGrowling", &MonsterSounds::StartGrowling);
    t.Method("StopGrowling", &MonsterSounds::StopGrowling);
    t.Method("PlayTakenDamage", &MonsterSounds::PlayTakenDamage);
    t.Method("ScheduleDelayed", &MonsterSounds::ScheduleDelayed);
    t.Method("PlayDeath", &MonsterSounds::PlayDeath);
    t.Method("PlayPawSwipe", &MonsterSounds::PlayPawSwipe);
    t.Method("PlayGrowl", &MonsterSounds::PlayGrowl);
    t.Coroutine(std::string(kGrowlRoutine), &MonsterSounds::GrowlRoutine);
  }

 private:
  SoundPlayOptions monsterOptions_{.DontCheckIfPlaying = true};
  engine::WaitForSeconds growlWait_{};
  engine::Ref<ICombatant> combatant_;
  DamageSoundThrottle damageThrottle_;
};

}  // namespace game
