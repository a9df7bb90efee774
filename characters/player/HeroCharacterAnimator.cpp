/*
 * Extends the base animator with a heavy idle and run, the hand model and a speed value. The base
 * calls the InitHashes and RefreshHeldItems overrides from Awake and SetAnimationState, so heavy
 * poses follow the same switching path, while speed goes straight to the Animator.
 */
#include "characters/player/HeroCharacterAnimator.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace game {

void HeroCharacterAnimator::Serialize(engine::Archive& a) {
  CharacterAnimatorBase::Serialize(a);
  a("heavyIdleItem", heavyIdleItem);
  a("heavyRunItem", heavyRunItem);
  a("handItem", handItem);
}

void HeroCharacterAnimator::InitHashes() {
  CharacterAnimatorBase::InitHashes();
  heavyIdleTrigger = AnimationTriggerHash(CharacterAnimationState::HeavyIdle);
  heavyRunTrigger = AnimationTriggerHash(CharacterAnimationState::HeavyRun);
}

void HeroCharacterAnimator::RefreshHeldItems() {
  CharacterAnimatorBase::RefreshHeldItems();
  // With heavyRunItem set, an overlay begun from HeavyRun becomes HeavyRun again only here, after
  // the base pairs have hidden their models.
  RefreshPair(heavyRunItem.get(), heavyRunTrigger);
  RefreshPair(heavyIdleItem.get(), heavyIdleTrigger);
  engine::GameObject* hand = handItem.get();
  if (!hand) {
    engine::Debug::LogError("HeroCharacterAnimator on '" + name() + "': no hand item");
    return;
  }
  hand->SetActive(currentTrigger_ != hammerTrigger && currentTrigger_ != digTrigger);
}

bool HeroCharacterAnimator::IsInRunState() const {
  return CharacterAnimatorBase::IsInRunState() || currentTrigger_ == heavyRunTrigger;
}

// Does not pass through SetAnimationState, so stateLocked does not hold it back.
void HeroCharacterAnimator::SetSpeed(float value) {
  engine::Animator* animator = animatorComponent.get();
  if (!animator) {
    engine::Debug::LogError("HeroCharacterAnimator on '" + name() + "': no Animator on the object");
    return;
  }
  animator->SetFloat(SpeedParameter(), value);
}

}  // namespace game
