#pragma once
// The movement pack's sight conditional: succeeds when an object is within sight of the agent
// (MovementUtility's test) and stores it in returnedObject. The searched objects are, in this order
// of precedence: the list (the one at the smallest angle, the first of equal ones), the single
// object, the active objects of a tag (likewise), else the colliders of the object layer mask
// within the view distance (at most maxCollisionCount of them). The engine has no 2D physics: with
// use2D set the task fails and says so once. With disableAgentColliderLayer the agent's collider
// objects sit on the agent layer during the test (so the ray passes them) and end it on their own.
#include <string>
#include <vector>

#include "engine/behavior/Task.h"
#include "engine/behavior/movement/MovementUtility.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
}

namespace engine::behavior {

class CanSeeObject : public Conditional {
 public:
  static constexpr std::string_view kCategory = "Movement";
  static constexpr std::string_view kDescription = "Check to see if the any objects are within sight of the agent.";

  bool use2D = false;
  SharedGameObject targetObject;
  SharedGameObjectList targetObjects;
  SharedString targetTag;
  LayerMask objectLayerMask;
  int maxCollisionCount = 200;
  LayerMask ignoreLayerMask{1 << 2};  // Ignore Raycast
  SharedFloat fieldOfViewAngle{90.f};
  SharedFloat viewDistance{1000.f};
  SharedVector3 offset;
  SharedVector3 targetOffset;
  SharedFloat angleOffset2D{0.f};
  SharedBool useTargetBone{false};
  int targetBone = 0;
  SharedBool drawDebugRay{false};
  SharedBool disableAgentColliderLayer{false};
  SharedGameObject returnedObject;

  TaskStatus OnUpdate() override;
  void OnReset() override;
  void OnBehaviorComplete() override;
  void Serialize(Archive& a) override;

  // How many colliders of the agent were collected for disableAgentColliderLayer.
  size_t agentColliderCount() const { return agentColliders_.size(); }

 protected:
  // The layer mask of the overlap form.
  virtual LayerMask SearchLayerMask() const { return objectLayerMask; }
  // The layer the agent's collider objects are moved to during the test.
  virtual int AgentLayer() const { return 2; }
  // Every setting but the object layer mask, for types that hold that mask otherwise.
  void SerializeSight(Archive& a);

 private:
  GameObject* Search(const SightSettings& s, float& angle);
  GameObject* Nearest(const SightSettings& s, const std::vector<Ref<GameObject>>& list, float& angle);
  void MoveAgentColliders();
  void RestoreAgentColliders();

  std::vector<Ref<Collider>> agentColliders_;
  std::vector<int> agentLayers_;
  bool collected_ = false;
  std::vector<Collider*> overlap_;  // maxCollisionCount entries, made on first use
  std::vector<Ref<GameObject>> tagged_;  // reused for the tag search
  bool told2D_ = false;
};

}  // namespace engine::behavior
