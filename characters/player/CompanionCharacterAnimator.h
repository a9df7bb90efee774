#pragma once
// An NPC friend's animator: its own alternate run, electrocuted death and spare role, four run-type
// triggers, a greeting when the player touches it, and the rotation constraints of its body.
#include <string>

#include "characters/player/CharacterAnimatorBase.h"
#include "engine/pathfinding/AIPath.h"
#include "engine/physics/Rigidbody.h"

namespace game {

class CompanionCharacterAnimator : public CharacterAnimatorBase {
 public:
  static constexpr float kGreetDuration = 1.f;
  static constexpr int kFreezeRotation = 112;
  static constexpr int kFreezeTilt = 80;

  static void Reflect(engine::TypeBuilder<CompanionCharacterAnimator>& t) {
    CharacterAnimatorBase::Reflect(t);
    t.Method("PlayIdle", &CharacterAnimatorBase::PlayIdle);
    t.Method("PlayCompanionRunB", &CompanionCharacterAnimator::PlayCompanionRunB);
    t.Method("PlayCompanionRunC", &CompanionCharacterAnimator::PlayCompanionRunC);
  }

  CompanionCharacterAnimator();

  void Awake() override;
  void Serialize(engine::Archive& a) override;
  void InitHashes() override;
  bool IsInRunState() const override;
  // The player's touch: the greeting, then after a second the configured method.
  void OnTriggerEnter(engine::Collider* other) override;

  void PlayCompanionRunB() { SetAnimationState(companionRunB); }
  void PlayCompanionRunC() { SetAnimationState(companionRunC); }
  void PlayCompanionGreet() { SetAnimationState(companionGreet); }
  void FreezeRotation() { SetConstraints(kFreezeRotation); }
  void FreezeTilt() { SetConstraints(kFreezeTilt); }

  engine::Ref<engine::AIPath> agent;  // held for the movement code
  engine::Ref<engine::Rigidbody> companionBody;
  int companionRunA = 0, companionRunB = 0, companionRunC = 0, companionGreet = 0;
  std::string afterGreetMethod = "PlayIdle";

 private:
  void SetConstraints(int value);
};

}  // namespace game
