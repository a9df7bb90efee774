#pragma once
// Owns the Animator of the player or a companion: one trigger per animation role, the switch from
// the current trigger to another (the previous one reset first), the held-item models shown only
// in their animation, and whether the character is in a running animation.
#include "characters/player/CharacterAnimationState.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/CapsuleCollider.h"

namespace game {

class CharacterAnimatorBase : public engine::MonoBehaviour {
 public:
  static constexpr float kLayDownDelay = 1.f;  // seconds after a death animation starts

  template <class T>
  static void Reflect(engine::TypeBuilder<T>& t) {
    t.Method("LayDown", &CharacterAnimatorBase::LayDown);
  }

  CharacterAnimatorBase();

  // Takes the object's Animator and capsule, then fills the hashes.
  void Awake() override;
  void Serialize(engine::Archive& a) override;

  virtual void InitHashes();
  virtual void PlayCustomState() { SetAnimationState(customTrigger); }
  virtual void PlayInitialState() { SetAnimationState(initialTrigger); }
  virtual void PlayRunAlternate() { SetAnimationState(runAlternateTrigger); }
  virtual void PlayIdle() { SetAnimationState(idleTrigger); }
  virtual void PlayRun() { SetAnimationState(runTrigger); }
  virtual void PlayIdleArmed() { SetAnimationState(idleArmedTrigger); }
  virtual void PlayRunArmed() { SetAnimationState(runArmedTrigger); }
  // Both deaths lay the collider down after a second.
  virtual void PlayDeath();
  virtual void PlayKnockbackDeath();
  virtual void PlayHammering() { SetAnimationState(hammerTrigger); }
  virtual void PlayDigging() { SetAnimationState(digTrigger); }
  virtual void PlayActionA() { SetAnimationState(actionATrigger); }
  virtual void PlayActionB() { SetAnimationState(actionBTrigger); }
  // Nothing while stateLocked or when the hash is the current trigger; else resets the current
  // trigger, sets the new one and refreshes the held items.
  virtual void SetAnimationState(int hash);
  virtual void RefreshHeldItems();
  virtual bool IsInRunState() const;

  void PlayElectrocutedDeath() { SetAnimationState(electrocutedTrigger); }
  // The capsule lies along the body (the Z axis).
  void LayDown();

  int currentTrigger() const { return currentTrigger_; }
  int previousTrigger() const { return previousTrigger_; }

  engine::Ref<engine::Animator> animatorComponent;
  engine::Ref<engine::CapsuleCollider> capsule;

  int initialTrigger = 0, idleTrigger = 0, idleArmedTrigger = 0, runAlternateTrigger = 0, runTrigger = 0,
      runArmedTrigger = 0, electrocutedTrigger = 0, spareTrigger = 0, hammerTrigger = 0, digTrigger = 0,
      customTrigger = 0, overlayTriggerA = 0, overlayTriggerB = 0, actionATrigger = 0, deathTrigger = 0,
      actionBTrigger = 0;

  CharacterAnimationState customState = CharacterAnimationState::Initial;
  engine::Ref<engine::GameObject> runItem, idleItem, runArmedItem, idleArmedItem, hammerItem, shovelItem;
  bool stateLocked = false;

 protected:
  // Shows the model exactly in its trigger's animation; an overlay action started from that
  // animation counts as it. A missing model is skipped (and keeps the overlay rule from running).
  void RefreshPair(engine::GameObject* model, int trigger);
  bool IsOverlay(int hash) const {
    return hash == overlayTriggerA || hash == overlayTriggerB || hash == actionATrigger;
  }
  static void ShowIf(engine::GameObject* model, bool shown) {
    if (model) model->SetActive(shown);
  }

  int currentTrigger_ = 0;
  int previousTrigger_ = 0;
};

}  // namespace game
