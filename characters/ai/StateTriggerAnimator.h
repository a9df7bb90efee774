#pragma once
// A monster animator of plain states: walking as an Animator bool, hit and death as triggers. Once
// its follow controller is dead it plays nothing but death.
#include "characters/ai/MonsterAnimatorBase.h"
#include "engine/animation/Animator.h"

namespace game {

class FollowController;

class StateTriggerAnimator : public MonsterAnimatorBase {
 public:
  engine::Ref<engine::Animator> animatorComponent;
  engine::Ref<engine::AIPath> agent;
  engine::Ref<FollowController> follow;

  void Awake() override;
  void SetAnimationState(int hash) override;
  // Resets the death trigger when another state follows it.
  void ResetPreviousTrigger(int hash) override;
  bool IsInDeathState() const { return currentTrigger == deathTrigger; }

 protected:
  engine::AIPath* Agent() const override { return agent.get(); }
};

}  // namespace game
