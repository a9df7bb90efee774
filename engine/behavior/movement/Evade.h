#pragma once
// The movement pack's evade task: while the target is within evadeDistance the agent heads for a
// point lookAheadDistance away from the target's predicted position (Running); once further away
// the task succeeds. Without a target it fails.
#include "engine/behavior/movement/AStarMovement.h"

namespace engine::behavior {

class Evade : public AStarMovement {
 public:
  static constexpr std::string_view kCategory = "Movement";
  static constexpr std::string_view kDescription = "Evades the target with the object's path agent.";

  SharedGameObject target;
  // The agent has evaded when the target is further than this distance.
  SharedFloat evadeDistance{10.f};
  // How far ahead of the agent the flee point lies.
  SharedFloat lookAheadDistance{5.f};
  // How many seconds of the target's movement are predicted at most.
  SharedFloat targetDistPrediction{20.f};
  // The prediction grows by one second per this distance between agent and target.
  SharedFloat targetDistPredictionMult{20.f};

  void OnStart() override;
  TaskStatus OnUpdate() override;
  void OnReset() override;
  void Serialize(Archive& a) override;

 protected:
  // Forgets the target's last position, so prediction starts afresh (part of the start step).
  void ResetPrediction() { havePrevious_ = false; }

 private:
  Vector3 FleePoint(const Vector3& targetPosition);
  Vector3 previous_{};
  bool havePrevious_ = false;
};

}  // namespace engine::behavior
