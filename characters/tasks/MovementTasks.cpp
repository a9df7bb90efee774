/*
 * Switches an A* agent's movement on or off and runs an evade that depends on a living combatant,
 * both through components cached from the target in OnStart.
 */
#include "characters/tasks/MovementTasks.h"

#include "characters/ICombatant.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/pathfinding/AIPath.h"

namespace game {

using engine::behavior::TaskStatus;

// --- AIPathCanMoveTask ---

void AIPathCanMoveTask::OnStart() { CacheTarget(agent_, target); }

TaskStatus AIPathCanMoveTask::OnUpdate() {
  engine::AIPath* agent = agent_.get();
  if (!agent) return TaskStatus::Failure;
  const bool move = canMove.Value();
  // An agent already in the wanted state is left untouched, so a repeated "on" does not alter its
  // search or repath settings.
  if (agent->canMove == move) return TaskStatus::Success;
  if (!move) {
    // Switching off also pins the destination to the present position and drops the path, so no
    // old goal is left to walk to.
    agent->destination = transform()->position();
    agent->canMove = false;
    agent->canSearch = false;
    agent->autoRepath = engine::AIPath::AutoRepath::Never;
    agent->SetPath(nullptr);
  } else {
    agent->canMove = true;
    agent->canSearch = true;
    // Only Never is replaced; an agent with another repath mode keeps it.
    if (agent->autoRepath == engine::AIPath::AutoRepath::Never) agent->autoRepath = engine::AIPath::AutoRepath::EveryNSeconds;
  }
  return TaskStatus::Success;
}

void AIPathCanMoveTask::OnReset() {
  target = engine::behavior::SharedGameObject();
  canMove = engine::behavior::SharedBool(false);
  agent_.Forget();
}

void AIPathCanMoveTask::Serialize(engine::Archive& a) {
  a("target", target);
  a("canMove", canMove);
}

// --- EvadeAStarTask ---

void EvadeAStarTask::OnStart() {
  // The pack's start without handing the task's speeds to the agent.
  CacheAgent();
  ResetPrediction();
  CacheTarget(combatant_, target);
}

TaskStatus EvadeAStarTask::OnUpdate() {
  ICombatant* c = combatant_.get();
  // Checked on every update, so a combatant that dies during the evade ends it.
  if (!c || !c->IsAlive()) return TaskStatus::Failure;
  return Evade::OnUpdate();
}

}  // namespace game
