/*
 * Gives an NPC friend its own triggers on top of the base animator, and a greeting on the player's
 * touch that hands over to a method chosen by name. The base Awake calls the InitHashes override
 * here, while the four run-type hashes are already filled at construction.
 */
#include "characters/player/CompanionCharacterAnimator.h"

#include "core/TagHelper.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/physics/Collider.h"

namespace game {

CompanionCharacterAnimator::CompanionCharacterAnimator() {
  using S = CharacterAnimationState;
  companionRunA = AnimationTriggerHash(S::CompanionRunA);
  companionRunB = AnimationTriggerHash(S::CompanionRunB);
  companionRunC = AnimationTriggerHash(S::CompanionRunC);
  companionGreet = AnimationTriggerHash(S::CompanionGreet);
}

void CompanionCharacterAnimator::Serialize(engine::Archive& a) {
  CharacterAnimatorBase::Serialize(a);
  a("afterGreetMethod", afterGreetMethod);
}

void CompanionCharacterAnimator::Awake() {
  CharacterAnimatorBase::Awake();
  agent = GetComponent<engine::AIPath>();
  companionBody = GetComponent<engine::Rigidbody>();
}

void CompanionCharacterAnimator::InitHashes() {
  // The base fills the same three fields with the general roles, so it must run before they are
  // overwritten.
  CharacterAnimatorBase::InitHashes();
  using S = CharacterAnimationState;
  runAlternateTrigger = AnimationTriggerHash(S::CompanionRunAlternate);
  electrocutedTrigger = AnimationTriggerHash(S::CompanionElectrocuted);
  spareTrigger = AnimationTriggerHash(S::CompanionSpare);
}

bool CompanionCharacterAnimator::IsInRunState() const {
  // Replaces the base test instead of extending it: the greeting counts as running, the trigger of
  // PlayRun does not.
  return currentTrigger_ == companionRunA || currentTrigger_ == companionRunB || currentTrigger_ == companionGreet ||
         currentTrigger_ == companionRunC;
}

void CompanionCharacterAnimator::OnTriggerEnter(engine::Collider* other) {
  engine::GameObject* object = other ? other->gameObject() : nullptr;
  if (!object || !TagHelper::IsPlayer(object)) return;
  SetAnimationState(companionGreet);
  // The configured name has to be one that Reflect registers, such as PlayIdle or
  // PlayCompanionRunB.
  Invoke(afterGreetMethod, kGreetDuration);
}

void CompanionCharacterAnimator::SetConstraints(int value) {
  engine::Rigidbody* b = companionBody.get();
  if (!b) {
    engine::Debug::LogError("CompanionCharacterAnimator on '" + name() + "': no Rigidbody on the object");
    return;
  }
  // The mask is passed on unchecked: 112 is 64 + 32 + 16, and 80 leaves out the 32.
  b->set_constraints(static_cast<engine::RigidbodyConstraints>(value));
}

}  // namespace game
