#pragma once
// A monster animator without states: it only sets the agent's close-to-destination mode.
#include "characters/ai/MonsterAnimatorBase.h"
#include "engine/animation/Animator.h"

namespace game {

class AnimatorComponentLink : public MonsterAnimatorBase {
 public:
  engine::Ref<engine::AIPath> agent;
  engine::Ref<engine::Animator> animatorComponent;

  void Awake() override {
    MonsterAnimatorBase::Awake();
    agent = GetComponent<engine::AIPath>();
    animatorComponent = GetComponent<engine::Animator>();
  }

 protected:
  engine::AIPath* Agent() const override { return agent.get(); }
};

}  // namespace game
