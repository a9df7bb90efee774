/*
 * Turns a requested animation role into one Animator trigger and keeps the held-item models in
 * step with it. Awake fetches the components and fills the hashes; the Play methods then hand a
 * hash to SetAnimationState, which swaps the triggers and refreshes the models. These steps share
 * the current and previous trigger, and the refresh can itself rewrite the current one.
 */
#include "characters/player/CharacterAnimatorBase.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace game {

int AnimationTriggerHash(CharacterAnimationState state) {
  return engine::Animator::StringToHash(engine::EnumName(state));
}

// Starting from the Initial hash makes PlayInitialState do nothing until another trigger has been
// set.
CharacterAnimatorBase::CharacterAnimatorBase()
    : currentTrigger_(AnimationTriggerHash(CharacterAnimationState::Initial)) {}

void CharacterAnimatorBase::Serialize(engine::Archive& a) {
  a("customState", customState);
  a("runItem", runItem);
  a("idleItem", idleItem);
  a("runArmedItem", runArmedItem);
  a("idleArmedItem", idleArmedItem);
  a("hammerItem", hammerItem);
  a("shovelItem", shovelItem);
}

void CharacterAnimatorBase::Awake() {
  animatorComponent = GetComponent<engine::Animator>();
  capsule = GetComponent<engine::CapsuleCollider>();
  InitHashes();
}

void CharacterAnimatorBase::InitHashes() {
  using S = CharacterAnimationState;
  initialTrigger = AnimationTriggerHash(S::Initial);
  runAlternateTrigger = AnimationTriggerHash(S::RunAlternate);
  idleTrigger = AnimationTriggerHash(S::Idle);
  runTrigger = AnimationTriggerHash(S::Run);
  idleArmedTrigger = AnimationTriggerHash(S::IdleArmed);
  runArmedTrigger = AnimationTriggerHash(S::RunArmed);
  electrocutedTrigger = AnimationTriggerHash(S::Electrocuted);
  hammerTrigger = AnimationTriggerHash(S::Hammering);
  spareTrigger = AnimationTriggerHash(S::Spare);
  digTrigger = AnimationTriggerHash(S::Digging);
  // The hash is taken once, so a customState changed after Awake has no effect until InitHashes
  // runs again.
  customTrigger = AnimationTriggerHash(customState);
  overlayTriggerA = AnimationTriggerHash(S::OverlayA);
  overlayTriggerB = AnimationTriggerHash(S::OverlayB);
  actionATrigger = AnimationTriggerHash(S::ActionA);
  deathTrigger = AnimationTriggerHash(S::Death);
  actionBTrigger = AnimationTriggerHash(S::ActionB);
}

void CharacterAnimatorBase::PlayDeath() {
  SetAnimationState(deathTrigger);
  // Found by name, so the string must match the one registered in Reflect. It is scheduled even
  // when SetAnimationState returned early.
  Invoke("LayDown", kLayDownDelay);
}

void CharacterAnimatorBase::PlayKnockbackDeath() {
  SetAnimationState(deathTrigger);
  Invoke("LayDown", kLayDownDelay);
}

void CharacterAnimatorBase::SetAnimationState(int hash) {
  if (stateLocked || hash == currentTrigger_) return;
  engine::Animator* animator = animatorComponent.get();
  if (!animator) {
    engine::Debug::LogError("CharacterAnimatorBase on '" + name() + "': no Animator on the object");
    return;
  }
  // Clearing the old trigger first keeps one the Animator has not consumed yet from firing later.
  animator->ResetTrigger(currentTrigger_);
  previousTrigger_ = currentTrigger_;
  currentTrigger_ = hash;
  animator->SetTrigger(hash);
  RefreshHeldItems();
}

void CharacterAnimatorBase::RefreshPair(engine::GameObject* model, int trigger) {
  if (!model) return;
  // Run followed by OverlayA, with runItem set: previous is Run, so current goes back to Run and
  // the model stays visible. A PlayRun after that is ignored, while OverlayA can be requested
  // again.
  if (previousTrigger_ == trigger && IsOverlay(currentTrigger_)) currentTrigger_ = trigger;
  model->SetActive(currentTrigger_ == trigger);
}

void CharacterAnimatorBase::RefreshHeldItems() {
  RefreshPair(runItem.get(), runTrigger);
  RefreshPair(idleItem.get(), idleTrigger);
  RefreshPair(runArmedItem.get(), runArmedTrigger);
  RefreshPair(idleArmedItem.get(), idleArmedTrigger);
  ShowIf(hammerItem.get(), currentTrigger_ == hammerTrigger);
  ShowIf(shovelItem.get(), currentTrigger_ == digTrigger);
}

// An overlay started from Run still counts when runItem is set, because RefreshPair restored the
// run hash; RunAlternate has no pair, so an overlay from it does not.
bool CharacterAnimatorBase::IsInRunState() const {
  return currentTrigger_ == runAlternateTrigger || currentTrigger_ == runTrigger || currentTrigger_ == runArmedTrigger;
}

void CharacterAnimatorBase::LayDown() {
  engine::CapsuleCollider* c = capsule.get();
  if (!c) {
    engine::Debug::LogError("CharacterAnimatorBase on '" + name() + "': no CapsuleCollider to lay down");
    return;
  }
  c->set_direction(2);
}

}  // namespace game
