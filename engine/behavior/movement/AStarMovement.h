#pragma once
// The movement pack's base for tasks that move their object with the path-finding kit's AIPath
// agent. At start it takes the agent of the task's own object and hands it the task's speeds.
#include "engine/behavior/Task.h"
#include "engine/math/Vector.h"

namespace engine {
class AIPath;
}

namespace engine::behavior {

class AStarMovement : public Action {
 public:
  SharedFloat speed{10.f};          // the agent's speed while the task runs
  SharedFloat angularSpeed{120.f};  // degrees per second
  SharedFloat arriveDistance{0.2f}; // the destination counts as reached within this distance
  SharedBool stopOnTaskEnd{true};   // the agent stops when the task ends

  void OnStart() override;
  void OnEnd() override;
  void OnPause(bool paused) override;
  void OnReset() override;
  void Serialize(Archive& a) override;

  AIPath* agent() const;

 protected:
  // Takes the AIPath of the task's own object (looked up again only when it is gone).
  void CacheAgent();
  // speed and angularSpeed to the agent.
  void ApplySpeeds();
  // Heads for the point (false without an agent).
  bool SetDestination(const Vector3& point);
  // The agent is at its destination (no agent: true).
  bool HasArrived() const;
  // The agent stands where it is.
  void Stop();
  Vector3 Velocity() const;

 private:
  CachedComponent<AIPath> agent_;
};

}  // namespace engine::behavior
