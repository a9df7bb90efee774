#pragma once
// The mover's driver and the death component of a monster: it follows a target (while following is
// allowed), returns to a start marker made at start on the ground under it, patrols when so
// configured, animates walking and idling, feeds the bar over it, and on death stops the agent,
// reports the death and leaves the engaged list.
#include <string_view>

#include "characters/ai/IChaseListener.h"
#include "characters/ai/IMonsterAnimator.h"
#include "characters/ai/IMovementAgent.h"
#include "characters/player/KillableCharacter.h"
#include "core/CharacterContracts.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "ui/IWorldValueBar.h"

namespace game {

class FollowController : public KillableCharacter, public ILevelMonster {
 public:
  static constexpr std::string_view kStartMarkerSuffix = "_StartPoint";
  static constexpr float kFollowSlowdown = 5.f;
  static constexpr float kHomeSlowdown = 3.f, kHomeEndReached = 2.f;
  static constexpr int kKilledByPlayerMessage = 11;
  static constexpr int kKnockbackAttackType = 67;

  float followStopDistance = 2.5f;  // end-reached distance while following a target
  bool followEnabled = false;
  bool patrolOnStart = false;
  engine::Ref<IWorldValueBar> healthBar;
  engine::Ref<engine::Collider> deathCollider;  // enabled at death

  void Serialize(engine::Archive& a) override;
  // The animator, mover and chase listener of the object; the bar hears the vitals' health.
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void FollowTarget(engine::Transform* target);
  void ReturnToStart();
  void StartPatrol();
  void StopPatrol();
  bool IsStunned() const;
  void UpdateMovementMode(bool hasTarget);
  // The start steps again: patrol or not, and whether the agent may move.
  void ResetMovement();
  void PlayDeathAnimation(int attackType);
  // The body (the object's, else its parent's) falls again.
  void RestoreGravity();
  // Leave the engaged list, the base death, the two death events, agent stopped, death animation,
  // positional cue, gravity, the player's kill message, the death collider; then the controller
  // switches itself off whatever failed before.
  void OnKilled(int attackType, engine::Object* killer) override;
  using KillableCharacter::OnKilled;

  void set_followEnabled(bool v) { followEnabled = v; }
  engine::Transform* startMarker() const { return startMarker_.get(); }
  IMovementAgent* mover() const { return mover_.get(); }
  IMonsterAnimator* animator() const { return animator_.get(); }

  // ILevelMonster
  bool IsDefeated() const override { return isDead; }

 protected:
  void OnCharacterStart() override;

 private:
  void CreateStartMarker();
  void OnHealthChanged(float health);

  engine::Ref<IMonsterAnimator> animator_;
  engine::Ref<IMovementAgent> mover_;
  engine::Ref<engine::Transform> startMarker_;
  engine::Ref<IChaseListener> chaseListener_;
  engine::Ref<LevelledVitals> heardVitals_;
  int healthHandler_ = 0;
};

}  // namespace game
