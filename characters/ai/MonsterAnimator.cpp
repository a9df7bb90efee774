/*
 * Turns the base's play calls and the animation events into Animator triggers and one locomotion
 * float. Triggers pass through SetAnimationState, which drops what a dead monster may not play,
 * clears the trigger set before and remembers the new one in currentTrigger. Walking and idling
 * never become triggers here; they show only as the float that the Blend events set. Awake must
 * run first, since it fetches the components and fills the hashes all later calls compare against.
 */
#include "characters/ai/MonsterAnimator.h"

#include "characters/ai/FollowController.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"

namespace game {

using S = MonsterAnimationState;

int MonsterAnimator::locomotionParameter() {
  static const int hash = engine::Animator::StringToHash(kLocomotionParameterName);
  return hash;
}

void MonsterAnimator::Serialize(engine::Archive& a) {
  MonsterAnimatorBase::Serialize(a);
  a("attackEnabled0", attackEnabled0);
  a("attackEnabled1", attackEnabled1);
  a("attackEnabled2", attackEnabled2);
  a("attackEnabled3", attackEnabled3);
  a("attackEnabled4", attackEnabled4);
}

void MonsterAnimator::Awake() {
  MonsterAnimatorBase::Awake();
  animatorComponent = GetComponent<engine::Animator>();
  agent = GetComponent<engine::AIPath>();
  follow = GetComponent<FollowController>();
  mover = GetComponent<IMovementAgent>();
  sounds = GetComponent<MonsterSounds>();
  InitExtraHashes();
}

void MonsterAnimator::InitExtraHashes() {
  attack0 = MonsterTriggerHash(S::Attack0);
  attack1 = MonsterTriggerHash(S::Attack1);
  attack2 = MonsterTriggerHash(S::Attack2);
  attack3 = MonsterTriggerHash(S::Attack3);
  attack4 = MonsterTriggerHash(S::Attack4);
  // Runs from Awake and again from the base's Start. Without the clear, five enabled attacks would
  // stand in the list ten times after the second run.
  attackTriggers.clear();
  const bool flags[5] = {attackEnabled0, attackEnabled1, attackEnabled2, attackEnabled3, attackEnabled4};
  const int hashes[5] = {attack0, attack1, attack2, attack3, attack4};
  for (int i = 0; i < 5; ++i)
    if (flags[i]) attackTriggers.push_back(hashes[i]);
  attack8 = MonsterTriggerHash(S::AttackSpecial);
  attack5 = MonsterTriggerHash(S::AttackHeavy);
}

bool MonsterAnimator::Stunned() const {
  const IMovementAgent* m = mover.get();
  return m && m->IsStunned();
}

void MonsterAnimator::SetAnimationState(int hash) {
  const FollowController* f = follow.get();
  if (!f) {
    engine::Debug::LogError("MonsterAnimator on '" + name() + "': no FollowController on the object");
    return;
  }
  // Death itself must still pass, because isDead may already be set when PlayDeath arrives.
  if (f->isDead && hash != deathTrigger) return;
  if (IsPersistent(hash)) return;  // walking and idling are the locomotion value
  engine::Animator* animator = animatorComponent.get();
  if (!animator) {
    engine::Debug::LogError("MonsterAnimator on '" + name() + "': no Animator on the object");
    return;
  }
  // Must come before currentTrigger is overwritten, as it reads the old value to know which
  // trigger to clear.
  ResetPreviousTrigger(hash);
  const bool hit = hash == hitTrigger;
  const bool stunned = Stunned();
  inHitState = hit;
  // A hit during a stun is remembered as idle though the hit trigger is still set below. Idle is
  // persistent, so the next state will not reset that trigger.
  currentTrigger = hit && stunned ? idleTrigger : hash;
  if (hit) {
    if (stunned) SetLocomotion(0.f);
    animator->SetTrigger(hitTrigger);
    return;
  }
  animator->SetTrigger(hash);
  PlayAttackSound(hash);
}

void MonsterAnimator::ResetPreviousTrigger(int hash) {
  // Zero means no state has been accepted yet, and persistent states never set a trigger, so
  // neither leaves anything to clear.
  if (currentTrigger == hash || currentTrigger == 0 || IsPersistent(currentTrigger)) return;
  if (engine::Animator* animator = animatorComponent.get()) animator->ResetTrigger(currentTrigger);
}

void MonsterAnimator::PlayRandomAttack() {
  if (attackTriggers.empty()) {
    engine::Debug::LogError("MonsterAnimator on '" + name() + "': no attack is enabled; the attack cue plays nothing");
    return;
  }
  // The upper bound is exclusive: with only attacks 0 and 3 enabled the list holds two hashes and
  // the index is 0 or 1.
  const int index = engine::Random::Range(0, static_cast<int>(attackTriggers.size()));
  SetAnimationState(attackTriggers[static_cast<size_t>(index)]);
  // With idle remembered, IsAttacking is false right after a random attack, so BlendStop may still
  // bring the locomotion to zero.
  currentTrigger = idleTrigger;
}

void MonsterAnimator::TryAttack() {
  if (!enabled() || Stunned()) return;
  PlayRandomAttack();
}

// Hashes other than attack0 to attack4 return before the sounds component is looked up, so they
// need none and log nothing.
void MonsterAnimator::PlayAttackSound(int hash) {
  const bool swipe = hash == attack1 || hash == attack2 || hash == attack4;
  const bool growl = hash == attack0 || hash == attack3;
  if (!swipe && !growl) return;
  MonsterSounds* s = sounds.get();
  if (!s) {
    engine::Debug::LogError("MonsterAnimator on '" + name() + "': no MonsterSounds on the object");
    return;
  }
  if (swipe) s->PlayPawSwipe();
  else s->PlayGrowl();
}

bool MonsterAnimator::IsAttacking() const {
  // The zero test matters before Awake, when currentTrigger and the attack hashes are all still
  // zero and would compare equal.
  const int c = currentTrigger;
  return c != 0 && (c == attack0 || c == attack1 || c == attack2 || c == attack3 || c == attack4 || c == attack5 ||
                    c == attack8);
}

void MonsterAnimator::SetLocomotion(float value) {
  engine::Animator* animator = animatorComponent.get();
  if (!animator) {
    engine::Debug::LogError("MonsterAnimator on '" + name() + "': no Animator on the object");
    return;
  }
  animator->SetFloat(locomotionParameter(), value, kLocomotionDampTime, engine::Time::deltaTime());
}

void MonsterAnimator::BlendForward() {
  const FollowController* f = follow.get();
  const IMovementAgent* m = mover.get();
  if ((f && f->followEnabled) || (m && m->IsPatrolling())) SetLocomotion(1.f);
}

void MonsterAnimator::BlendStop() {
  if (!IsAttacking()) SetLocomotion(0.f);
}

}  // namespace game
