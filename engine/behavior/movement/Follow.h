#pragma once
// The movement pack's follow task: the agent heads for the target while the target is further
// than moveDistance, and stands while it is nearer. It runs until its parent or the tree ends it;
// without a target it fails.
#include "engine/behavior/movement/AStarMovement.h"

namespace engine::behavior {

class Follow : public AStarMovement {
 public:
  static constexpr std::string_view kCategory = "Movement";
  static constexpr std::string_view kDescription = "Follows the target with the object's path agent.";

  SharedGameObject target;
  // Start moving towards the target if the target is further than the specified distance.
  SharedFloat moveDistance{2.f};

  void OnStart() override;
  TaskStatus OnUpdate() override;
  void OnReset() override;
  void Serialize(Archive& a) override;

 private:
  Vector3 lastTargetPosition_{};
  bool moving_ = false;
};

}  // namespace engine::behavior
