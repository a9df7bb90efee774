/*
 * Gathers the task's settings into one SightSettings per update, picks the search form and hands
 * the geometry to MovementUtility. OnUpdate brackets Search with MoveAgentColliders and
 * RestoreAgentColliders, so the layers recorded by the first must still be there for the second.
 * Search fills overlap_ or tagged_ as scratch space that outlives the call to save allocations.
 * The result goes to returnedObject on each update, and the sight cache is emptied when the
 * behavior completes.
 */
#include "engine/behavior/movement/CanSeeObject.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace engine::behavior {

TaskStatus CanSeeObject::OnUpdate() {
  if (use2D) {
    if (!told2D_) {
      told2D_ = true;
      Debug::LogError("Sight test on '" + gameObject()->name() +
                      "': the 2D form is not available (there is no 2D physics); the test fails");
    }
    // Cleared so that a failing test does not leave the object of an earlier success behind.
    returnedObject.Set(nullptr);
    return TaskStatus::Failure;
  }
  // Read once, because the restore below has to match the move even if the shared value changes
  // during the search.
  const bool moveAgent = disableAgentColliderLayer.Value();
  if (moveAgent) MoveAgentColliders();
  SightSettings s;
  s.offset = offset.Value();
  s.fieldOfViewAngle = fieldOfViewAngle.Value();
  s.viewDistance = viewDistance.Value();
  s.targetOffset = targetOffset.Value();
  s.ignoreLayerMask = ignoreLayerMask;
  s.useTargetBone = useTargetBone.Value();
  s.targetBone = targetBone;
  s.drawDebugRay = drawDebugRay.Value();
  float angle = 0.f;
  // The angle ranks candidates inside Search; the task itself does not use it afterwards.
  GameObject* seen = Search(s, angle);
  returnedObject.Set(seen);
  // No return may come between the move and this line, or the agent's objects would stay on the
  // agent layer.
  if (moveAgent) RestoreAgentColliders();
  return seen ? TaskStatus::Success : TaskStatus::Failure;
}

GameObject* CanSeeObject::Nearest(const SightSettings& s, const std::vector<Ref<GameObject>>& list, float& angle) {
  GameObject* best = nullptr;
  float bestAngle = 0.f;
  for (const Ref<GameObject>& candidate : list) {
    float a = 0.f;
    GameObject* seen = MovementUtility::WithinSight(*transform(), s, candidate.get(), a);
    // Strictly smaller, so the earlier entry wins a tie: angles 30, 10, 10 give the second object.
    if (seen && (!best || a < bestAngle)) {
      best = seen;
      bestAngle = a;
    }
  }
  angle = bestAngle;
  return best;
}

GameObject* CanSeeObject::Search(const SightSettings& s, float& angle) {
  // A list with entries ends the search here, even if none of them is in sight; the later forms
  // are not tried.
  if (!targetObjects.Value().empty()) return Nearest(s, targetObjects.Value(), angle);
  if (GameObject* single = targetObject.get()) return MovementUtility::WithinSight(*transform(), s, single, angle);
  if (!targetTag.Value().empty()) {
    tagged_.clear();
    for (GameObject* go : GameObject::FindGameObjectsWithTag(targetTag.Value())) tagged_.emplace_back(go);
    return Nearest(s, tagged_, angle);
  }
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
  const size_t size = maxCollisionCount > 0 ? static_cast<size_t>(maxCollisionCount) : 0;
  // Resized when the setting changes; the old pointers need no clearing, as just the first entries
  // counted by the query are read.
  if (overlap_.size() != size) overlap_.assign(size, nullptr);
  return MovementUtility::WithinSight(*transform(), s, SearchLayerMask(), overlap_, angle);
}

// The agent's colliders are collected once, on the first update that needs them.
void CanSeeObject::MoveAgentColliders() {
  if (!collected_) {
    collected_ = true;
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>()) agentColliders_.emplace_back(c);
    agentLayers_.assign(agentColliders_.size(), 0);
  }
  const int layer = AgentLayer();
  for (size_t i = 0; i < agentColliders_.size(); ++i) {
    Collider* c = agentColliders_[i].get();
    if (!c) continue;
    // With two colliders on one object of layer 0 and agent layer 2, this records 0 and then 2;
    // undoing it backwards sets 2 and then 0.
    agentLayers_[i] = c->gameObject()->layer();
    c->gameObject()->set_layer(layer);
  }
}

// Backwards, so an object with several colliders gets the layer it had before the first move.
void CanSeeObject::RestoreAgentColliders() {
  for (size_t i = agentColliders_.size(); i-- > 0;)
    if (Collider* c = agentColliders_[i].get()) c->gameObject()->set_layer(agentLayers_[i]);
}

void CanSeeObject::OnReset() {
  fieldOfViewAngle = SharedFloat(90.f);
  viewDistance = SharedFloat(1000.f);
  offset = SharedVector3();
  targetOffset = SharedVector3();
  angleOffset2D = SharedFloat(0.f);
  targetTag = SharedString();
  drawDebugRay = SharedBool(false);
  // With agent layer 2 the mask is 4. The ray passes the moved colliders only while this mask
  // contains the agent layer.
  ignoreLayerMask = LayerMask(1 << AgentLayer());
}

void CanSeeObject::OnBehaviorComplete() { MovementUtility::ClearCache(); }

void CanSeeObject::SerializeSight(Archive& a) {
  a("use2D", use2D);
  a("targetObject", targetObject);
  a("targetObjects", targetObjects);
  a("targetTag", targetTag);
  a("maxCollisionCount", maxCollisionCount);
  a("ignoreLayerMask", ignoreLayerMask);
  a("fieldOfViewAngle", fieldOfViewAngle);
  a("viewDistance", viewDistance);
  a("offset", offset);
  a("targetOffset", targetOffset);
  a("angleOffset2D", angleOffset2D);
  a("useTargetBone", useTargetBone);
  a("targetBone", targetBone);
  a("drawDebugRay", drawDebugRay);
  a("disableAgentColliderLayer", disableAgentColliderLayer);
  a("returnedObject", returnedObject);
}

void CanSeeObject::Serialize(Archive& a) {
  SerializeSight(a);
  a("objectLayerMask", objectLayerMask);
}

}  // namespace engine::behavior
