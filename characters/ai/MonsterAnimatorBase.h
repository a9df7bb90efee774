#pragma once
// The base of the monster animators: the roles as parameter hashes, the initial state at start, and
// the operations the follow controller and the chasing monster call. Each member decides in its own
// SetAnimationState how a role reaches the Animator. After PlayDeath it is disabled and plays nothing.
#include "characters/ai/IMonsterAnimator.h"
#include "characters/ai/MonsterAnimationState.h"
#include "characters/combat/IAttackAnimator.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/pathfinding/AIPath.h"

namespace game {

class MonsterAnimatorBase : public engine::MonoBehaviour, public IMonsterAnimator, public IAttackAnimator {
 public:
  MonsterAnimationState initialState = MonsterAnimationState::Idle;
  bool inHitState = false;
  int initialTrigger = 0, hitTrigger = 0, movingTrigger = 0, stateTwelveTrigger = 0, idleTrigger = 0,
      deathTrigger = 0;
  int currentTrigger = 0;  // the state last accepted; 0 before any

  void Serialize(engine::Archive& a) override;
  // The hashes (so that calls before Start already know them).
  void Awake() override;
  // The initial state, then the member's extra hashes.
  void Start() override;

  // IMonsterAnimator
  void SetLocomotionMode(int mode) override;
  void PlayAlert() override { Play(initialTrigger); }
  void PlayHit() override { Play(hitTrigger); }
  void PlayKnockbackDeath() override { Play(stateTwelveTrigger); }
  void PlayWalk() override { Play(movingTrigger); }
  void PlayIdle() override { Play(idleTrigger); }
  // IAttackAnimator: the base plays no attacks.
  void PlayAttack() override {}
  // The death state, then the component switches itself off.
  void PlayDeath() override;

  void PlayInitialState() { Play(initialTrigger); }
  virtual void SetAnimationState(int hash) { (void)hash; }
  virtual void ResetPreviousTrigger(int hash) { (void)hash; }
  virtual void InitExtraHashes() {}
  bool IsPersistent(int hash) const { return hash == idleTrigger || hash == movingTrigger || hash == stateTwelveTrigger; }

 protected:
  // The agent whose close-to-destination mode the locomotion mode sets; null when the object has none.
  virtual engine::AIPath* Agent() const { return GetComponent<engine::AIPath>(); }
  void Play(int hash) {
    if (enabled()) SetAnimationState(hash);
  }
  void InitBaseHashes();
};

}  // namespace game
