/*
 * Keeps the agent within moveDistance of a target while limiting how often a path is requested.
 * moving_ and lastTargetPosition_ carry the last request from update to update.
 */
#include "engine/behavior/movement/Follow.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine::behavior {

void Follow::OnStart() {
  AStarMovement::OnStart();
  // Makes the first update out of range request a path, whatever position an earlier run left
  // behind.
  moving_ = false;
}

TaskStatus Follow::OnUpdate() {
  GameObject* t = target.get();
  if (!t || !agent()) return TaskStatus::Failure;
  const Vector3 there = t->transform()->position();
  const float distance = Vector3::Distance(transform()->position(), there);
  if (distance > moveDistance.Value()) {
    // A new path only when the target has moved on by the follow distance, or the agent stood.
    if (!moving_ || Vector3::Distance(there, lastTargetPosition_) > moveDistance.Value() * 0.5f) {
      // With moveDistance 2, a moving agent gets a new path once the target is more than 1 unit
      // from the last requested point.
      SetDestination(there);
      lastTargetPosition_ = there;
      moving_ = true;
    }
  } else if (moving_) {
    Stop();
    moving_ = false;
  }
  return TaskStatus::Running;
}

void Follow::OnReset() {
  AStarMovement::OnReset();
  target = SharedGameObject();
  moveDistance = SharedFloat(2.f);
}

void Follow::Serialize(Archive& a) {
  AStarMovement::Serialize(a);
  a("target", target);
  a("moveDistance", moveDistance);
}

}  // namespace engine::behavior
