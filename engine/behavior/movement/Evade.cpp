/*
 * Steers the agent away from a moving target by extrapolating the target's last step. OnUpdate
 * checks the distance and passes the target's position to FleePoint, which remembers it for the
 * next velocity estimate. That estimate divides by the current frame's time, so it assumes one
 * call per frame.
 */
#include "engine/behavior/movement/Evade.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine::behavior {

void Evade::OnStart() {
  AStarMovement::OnStart();
  ResetPrediction();
}

// Away from where the target will be: its velocity (from its last position) times a lead that
// grows with the distance, capped at targetDistPrediction seconds.
Vector3 Evade::FleePoint(const Vector3& targetPosition) {
  const Vector3 here = transform()->position();
  const float dt = Time::deltaTime();
  Vector3 velocity{};
  // On the first update after a start, or with no time passed, the velocity stays zero and the
  // agent flees from the target's present position.
  if (havePrevious_ && dt > 0.f) velocity = (targetPosition - previous_) * (1.f / dt);
  previous_ = targetPosition;
  havePrevious_ = true;
  const float distance = Vector3::Distance(here, targetPosition);
  const float mult = targetDistPredictionMult.Value();
  // Distance 10 and mult 20 give a lead of 0.5 seconds; a target moving at 4 units per second is
  // then predicted 2 units on.
  const float lead = std::min(mult > 0.f ? distance / mult : 0.f, targetDistPrediction.Value());
  const Vector3 predicted = targetPosition + velocity * lead;
  Vector3 away = here - predicted;
  away.y = 0.f;
  // The agent stands practically on the predicted point, so there is no direction to normalize; it
  // backs off instead.
  if (away.sqrMagnitude() < 1e-6f) away = -transform()->forward();
  return here + away.normalized() * lookAheadDistance.Value();
}

TaskStatus Evade::OnUpdate() {
  GameObject* t = target.get();
  if (!t) return TaskStatus::Failure;
  const Vector3 there = t->transform()->position();
  // At exactly evadeDistance the agent still evades.
  if (Vector3::Distance(transform()->position(), there) > evadeDistance.Value()) return TaskStatus::Success;
  SetDestination(FleePoint(there));
  return TaskStatus::Running;
}

void Evade::OnReset() {
  AStarMovement::OnReset();
  target = SharedGameObject();
  evadeDistance = SharedFloat(10.f);
  lookAheadDistance = SharedFloat(5.f);
  targetDistPrediction = SharedFloat(20.f);
  targetDistPredictionMult = SharedFloat(20.f);
}

void Evade::Serialize(Archive& a) {
  AStarMovement::Serialize(a);
  a("target", target);
  a("evadeDistance", evadeDistance);
  a("lookAheadDistance", lookAheadDistance);
  a("targetDistPrediction", targetDistPrediction);
  a("targetDistPredictionMult", targetDistPredictionMult);
}

}  // namespace engine::behavior
