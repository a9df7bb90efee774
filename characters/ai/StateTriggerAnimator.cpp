/*
 * Turns state hashes into Animator calls: moving and idle flip one bool, hit and death fire
 * triggers, and another hash only changes the remembered state. Awake must have fetched the
 * components before a state can be played.
 */
#include "characters/ai/StateTriggerAnimator.h"

#include "characters/ai/FollowController.h"
#include "engine/core/Debug.h"

namespace game {

void StateTriggerAnimator::Awake() {
  MonsterAnimatorBase::Awake();
  animatorComponent = GetComponent<engine::Animator>();
  agent = GetComponent<engine::AIPath>();
  follow = GetComponent<FollowController>();
}

void StateTriggerAnimator::SetAnimationState(int hash) {
  const FollowController* f = follow.get();
  engine::Animator* animator = animatorComponent.get();
  if (!f || !animator) {
    engine::Debug::LogError("StateTriggerAnimator on '" + name() + "': no " + (f ? "Animator" : "FollowController") +
                            " on the object");
    return;
  }
  if (f->isDead && hash != deathTrigger) return;
  // Has to run before currentTrigger is overwritten, because the reset compares the outgoing state
  // with the new hash.
  ResetPreviousTrigger(hash);
  currentTrigger = hash;
  inHitState = hash == hitTrigger;
  if (hash == movingTrigger) animator->SetBool(movingTrigger, true);
  else if (hash == idleTrigger) animator->SetBool(movingTrigger, false);
  else if (hash == deathTrigger || hash == hitTrigger) animator->SetTrigger(hash);
}

void StateTriggerAnimator::ResetPreviousTrigger(int hash) {
  // An unconsumed trigger stays set in the Animator, so a pending death could otherwise play after
  // the new state.
  if (currentTrigger == deathTrigger && currentTrigger != hash)
    if (engine::Animator* animator = animatorComponent.get()) animator->ResetTrigger(currentTrigger);
}

}  // namespace game
