/*
 * Steers the AIPath agent of the task's own object by writing its speeds, destination and stop
 * flag. OnStart caches the agent, and the other methods work through that cache, so they depend on
 * it having run.
 */
#include "engine/behavior/movement/AStarMovement.h"

#include "engine/core/Archive.h"
#include "engine/core/Transform.h"
#include "engine/pathfinding/AIPath.h"

namespace engine::behavior {

AIPath* AStarMovement::agent() const { return agent_.get(); }

void AStarMovement::CacheAgent() {
  // Update skips an unchanged object, so an absent agent is forgotten first to let one added later
  // be found.
  if (!agent_) agent_.Forget();
  agent_.Update(gameObject());
}

void AStarMovement::ApplySpeeds() {
  if (AIPath* a = agent_.get()) {
    a->maxSpeed = speed.Value();
    a->rotationSpeed = angularSpeed.Value();
  }
}

void AStarMovement::OnStart() {
  CacheAgent();
  ApplySpeeds();
}

void AStarMovement::OnEnd() {
  if (stopOnTaskEnd.Value()) Stop();
}

void AStarMovement::OnPause(bool paused) {
  if (AIPath* a = agent_.get()) a->isStopped = paused;
}

void AStarMovement::OnReset() {
  speed = SharedFloat(10.f);
  angularSpeed = SharedFloat(120.f);
  arriveDistance = SharedFloat(0.2f);
  stopOnTaskEnd = SharedBool(true);
}

void AStarMovement::Serialize(Archive& a) {
  a("speed", speed);
  a("angularSpeed", angularSpeed);
  a("arriveDistance", arriveDistance);
  a("stopOnTaskEnd", stopOnTaskEnd);
}

bool AStarMovement::SetDestination(const Vector3& point) {
  AIPath* a = agent_.get();
  if (!a) return false;
  a->isStopped = false;
  // A point 0.0005 from the current destination starts no new search while a path exists or is
  // pending; one 0.01 away does.
  if (Vector3::Distance(a->destination, point) > 1e-3f || (!a->hasPath() && !a->pathPending())) {
    a->destination = point;
    a->SearchPath();
  }
  return true;
}

bool AStarMovement::HasArrived() const {
  AIPath* a = agent_.get();
  if (!a) return true;
  if (a->pathPending()) return false;
  const Vector3 here = a->transform()->position();
  return a->reachedDestination() || Vector3::Distance(here, a->destination) <= arriveDistance.Value();
}

void AStarMovement::Stop() {
  if (AIPath* a = agent_.get()) {
    a->isStopped = true;
    // Moving the destination here makes a later SetDestination to the old, distant point search
    // again.
    a->destination = a->transform()->position();
  }
}

Vector3 AStarMovement::Velocity() const {
  AIPath* a = agent_.get();
  return a ? a->velocity() : Vector3{};
}

}  // namespace engine::behavior
