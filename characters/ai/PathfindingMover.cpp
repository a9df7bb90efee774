/*
 * Steers a character by switching between two drivers of one path agent, the patrol and the
 * destination setter, and halts it during a stun. StartPatrol and StopPatrol enable one driver and
 * disable the other, while Follow only changes the target. A critical hit goes from OnDamaged to
 * StartStun and on to StunRoutine, which calls Stop, counts stunRemaining down and calls Resume.
 * The parts are fetched in Awake; a missing one makes its step a no-op.
 */
#include "characters/ai/PathfindingMover.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

using engine::AIPath;

void PathfindingMover::Serialize(engine::Archive& a) {
  a("stunSeconds", stunSeconds);
  a("stunMarker", stunMarker);
}

void PathfindingMover::Awake() { TakeParts(); }

void PathfindingMover::TakeParts() {
  agent_ = GetComponent<AIPath>();
  destination_ = GetComponent<engine::AIDestinationSetter>();
  combatant_ = GetComponent<ICombatant>();
  patrol_ = GetComponent<engine::Patrol>();
}

bool PathfindingMover::IsStunned() const {
  // When a marker exists, its own active flag is the stun state, so switching the marker elsewhere
  // changes the answer too.
  if (const engine::Transform* m = stunMarker.get()) return m->gameObject()->activeSelf();
  return stunRunning_;
}

void PathfindingMover::ShowMarker(bool shown) {
  stunRunning_ = shown;
  if (engine::Transform* m = stunMarker.get()) m->gameObject()->SetActive(shown);
}

void PathfindingMover::SetCanMove(bool canMove) {
  if (AIPath* a = agent_.get()) a->canMove = canMove;
}

void PathfindingMover::StartPatrol(float slowdownDistance, float endReachedDistance) {
  if (AIPath* a = agent_.get()) {
    a->slowdownDistance = slowdownDistance;
    a->endReachedDistance = endReachedDistance;
  }
  if (auto* d = destination_.get()) d->set_enabled(false);
  if (auto* p = patrol_.get()) p->set_enabled(true);
}

void PathfindingMover::StopPatrol() {
  if (auto* p = patrol_.get()) p->set_enabled(false);
  if (auto* d = destination_.get()) d->set_enabled(true);
}

void PathfindingMover::Follow(engine::Transform* target, float slowdownDistance, float endReachedDistance) {
  engine::AIDestinationSetter* d = destination_.get();
  if (!d) return;
  // An unchanged target returns early, so new distances passed with the same target are not
  // applied.
  if (d->target && d->target.get() == target) return;
  if (AIPath* a = agent_.get()) {
    a->slowdownDistance = slowdownDistance;
    a->endReachedDistance = endReachedDistance;
  }
  // Enabled by StopPatrol, not here.
  d->target = target;
}

void PathfindingMover::ClearStun() {
  Resume();
  ShowMarker(false);
  StopCoroutine(kStunRoutine);
}

bool PathfindingMover::IsFollowing() const {
  const engine::AIDestinationSetter* d = destination_.get();
  return d && d->isActiveAndEnabled();
}

bool PathfindingMover::IsPatrolling() const {
  const engine::Patrol* p = patrol_.get();
  const AIPath* a = agent_.get();
  // Reaching the destination counts as not patrolling, even with the patrol component still
  // enabled.
  return p && p->isActiveAndEnabled() && !(a && a->reachedDestination());
}

void PathfindingMover::Stop() {
  if (AIPath* a = agent_.get()) {
    a->SetPath(nullptr);
    // Never also serves as the mark by which Resume knows that repathing was switched off.
    a->autoRepath = AIPath::AutoRepath::Never;
    a->canMove = false;
    a->set_enabled(false);
  }
  if (engine::AIDestinationSetter* d = destination_.get()) {
    d->target = nullptr;
    d->set_enabled(false);
  }
  if (engine::Patrol* p = patrol_.get()) p->set_enabled(false);
}

bool PathfindingMover::IsMoving() const {
  const AIPath* a = agent_.get();
  return a && a->velocity().magnitude() > kMovingSpeed && !a->reachedDestination();
}

void PathfindingMover::Resume() {
  const ICombatant* c = combatant_.get();
  // Keeps a character that died during its stun from walking again when the stun ends.
  if (!c || !c->IsAlive()) return;
  if (AIPath* a = agent_.get()) {
    a->set_enabled(true);
    // Only Never is replaced, so another repath mode set on the agent survives.
    if (a->autoRepath == AIPath::AutoRepath::Never) a->autoRepath = AIPath::AutoRepath::EveryNSeconds;
    a->canMove = true;
  }
  if (engine::AIDestinationSetter* d = destination_.get()) d->set_enabled(true);
}

void PathfindingMover::OnDamaged(engine::GameObject*, const DamageInfo& hit) {
  const ICombatant* c = combatant_.get();
  if (hit.IsCritical && c && c->IsAlive()) StartStun();
}

void PathfindingMover::StartStun() {
  // Added before the check, so a hit during a stun lengthens it. With stunSeconds 2 and a count
  // starting at zero, a second critical hit after one tick raises the remaining 1 to 3, for four
  // seconds in all.
  stunRemaining += stunSeconds;
  if (IsStunned()) return;  // the running stun is extended
  StopCoroutine(kStunRoutine);
  StartCoroutine(kStunRoutine);
}

engine::IEnumerator PathfindingMover::StunRoutine() {
  ++stunStarts_;
  // The marker makes IsStunned true, which is what turns further critical hits into extensions
  // instead of new routines.
  ShowMarker(true);
  Stop();
  while (stunRemaining > 0) {
    co_await stunTick_;
    --stunRemaining;
  }
  Resume();
  ShowMarker(false);
}

void PathfindingMover::SetWaypoints(std::vector<engine::Ref<engine::Transform>> waypoints) {
  engine::Patrol* p = patrol_.get();
  // patrol_ is empty until Awake has run, so a route handed over earlier still finds the
  // component.
  if (!p) p = GetComponent<engine::Patrol>();
  if (!p) {
    engine::Debug::LogError("PathfindingMover on '" + name() + "': no Patrol component for its waypoints");
    return;
  }
  p->targets = std::move(waypoints);
}

}  // namespace game
