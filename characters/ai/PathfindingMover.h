#pragma once
// The mover of an AI character over the path-finding agent, its destination component and its
// patrol component; a critical hit stuns the living character for stunSeconds whole seconds, and
// each further one during the stun adds as much again. It also hands spawned monsters' patrol
// routes to the patrol component.
#include <string_view>
#include <vector>

#include "characters/IDamageReceiver.h"
#include "characters/ICombatant.h"
#include "characters/ai/IMovementAgent.h"
#include "core/CharacterContracts.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/pathfinding/AIDestinationSetter.h"
#include "engine/pathfinding/AIPath.h"
#include "engine/pathfinding/Patrol.h"

namespace game {

class PathfindingMover : public engine::MonoBehaviour,
                         public IMovementAgent,
                         public IDamageReceiver,
                         public IMonsterWaypointHolder {
 public:
  static constexpr std::string_view kStunRoutine = "StunRoutine";
  static constexpr float kMovingSpeed = 0.5f;

  static void Reflect(engine::TypeBuilder<PathfindingMover>& t) {
    t.Coroutine(std::string(kStunRoutine), &PathfindingMover::StunRoutine);
  }

  int stunSeconds = 1;  // "Default stun time. When monster will receive critical damage."
  engine::Ref<engine::Transform> stunMarker;
  int stunRemaining = 0;

  void Serialize(engine::Archive& a) override;
  void Awake() override;

  // IMovementAgent
  bool IsStunned() const override;
  void SetCanMove(bool canMove) override;
  void StartPatrol(float slowdownDistance, float endReachedDistance) override;
  void StopPatrol() override;
  void Follow(engine::Transform* target, float slowdownDistance, float endReachedDistance) override;
  void ClearStun() override;
  bool IsFollowing() const override;
  bool IsPatrolling() const override;
  void Stop() override;
  bool IsMoving() const override;

  // Only while the character lives: agent on, repath on again, can move, destination component on.
  void Resume();
  // IDamageReceiver: a critical hit on the living starts or extends the stun.
  void OnDamaged(engine::GameObject* source, const DamageInfo& hit) override;
  void StartStun();
  engine::IEnumerator StunRoutine();
  int stunStarts() const { return stunStarts_; }

  // IMonsterWaypointHolder: the patrol component's targets.
  void SetWaypoints(std::vector<engine::Ref<engine::Transform>> waypoints) override;

  engine::AIPath* agent() const { return agent_.get(); }
  engine::AIDestinationSetter* destination() const { return destination_.get(); }
  engine::Patrol* patrol() const { return patrol_.get(); }

 private:
  void TakeParts();
  void ShowMarker(bool shown);
  engine::WaitForSeconds stunTick_{1.f};
  engine::Ref<engine::AIPath> agent_;
  engine::Ref<engine::AIDestinationSetter> destination_;
  engine::Ref<ICombatant> combatant_;
  engine::Ref<engine::Patrol> patrol_;
  int stunStarts_ = 0;
  bool stunRunning_ = false;  // stands for the marker when there is none
};

}  // namespace game
