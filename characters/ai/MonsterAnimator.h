#pragma once
// The full monster animator: random attacks from the enabled set, a damped locomotion value set by
// animation events instead of walk and idle states, the hit with its stun handling, and the paw-swipe
// and growl sounds of the attacks. Once its follow controller is dead it plays nothing but death.
#include <string_view>
#include <vector>

#include "audio_fx/MonsterSounds.h"
#include "characters/ai/IMovementAgent.h"
#include "characters/ai/MonsterAnimatorBase.h"
#include "engine/animation/Animator.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class FollowController;

class MonsterAnimator : public MonsterAnimatorBase {
 public:
  static constexpr std::string_view kLocomotionParameterName = "Locomotion";
  static constexpr float kLocomotionDampTime = 0.05f;
  static int locomotionParameter();

  static void Reflect(engine::TypeBuilder<MonsterAnimator>& t) {
    t.Method("BlendForward", &MonsterAnimator::BlendForward);
    t.Method("BlendBackward", &MonsterAnimator::BlendBackward);
    t.Method("BlendStop", &MonsterAnimator::BlendStop);
  }

  bool attackEnabled0 = true, attackEnabled1 = true, attackEnabled2 = true, attackEnabled3 = true,
       attackEnabled4 = true;
  engine::Ref<engine::Animator> animatorComponent;
  engine::Ref<engine::AIPath> agent;
  engine::Ref<FollowController> follow;
  engine::Ref<IMovementAgent> mover;
  engine::Ref<MonsterSounds> sounds;
  std::vector<int> attackTriggers;
  int attack0 = 0, attack1 = 0, attack2 = 0, attack3 = 0, attack4 = 0, attack8 = 0, attack5 = 0;

  void Serialize(engine::Archive& a) override;
  void Awake() override;

  void InitExtraHashes() override;
  void SetAnimationState(int hash) override;
  void ResetPreviousTrigger(int hash) override;
  // IAttackAnimator: TryAttack.
  void PlayAttack() override { TryAttack(); }

  // A random attack of the enabled set (an error and nothing when none is enabled); the attack does
  // not stay the current state.
  void PlayRandomAttack();
  void TryAttack();
  void PlayAttackSound(int hash);
  bool IsInPersistentState() const { return IsPersistent(currentTrigger); }
  bool IsAttacking() const;

  // Animation events.
  void BlendForward();
  void BlendBackward() { SetLocomotion(-1.f); }
  void BlendStop();

 protected:
  engine::AIPath* Agent() const override { return agent.get(); }

 private:
  void SetLocomotion(float value);
  bool Stunned() const;
};

}  // namespace game
