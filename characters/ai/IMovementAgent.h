#pragma once
// An AI character's path-following mover: stun, follow, patrol, stop.
namespace engine {
class Transform;
}

namespace game {

class IMovementAgent {
 public:
  virtual ~IMovementAgent() = default;
  // 0. A stun is running.
  virtual bool IsStunned() const = 0;
  // 1.
  virtual void SetCanMove(bool canMove) = 0;
  // 2. Patrol with these distances; the destination component is switched off meanwhile.
  virtual void StartPatrol(float slowdownDistance, float endReachedDistance) = 0;
  // 3. Back to following the destination component's target.
  virtual void StopPatrol() = 0;
  // 4. Sets the target and distances; nothing at all when the target is already the current one.
  virtual void Follow(engine::Transform* target, float slowdownDistance, float endReachedDistance) = 0;
  // 5. Ends a stun early (the agent resumes only while the character lives).
  virtual void ClearStun() = 0;
  // 6. The destination component is active and enabled.
  virtual bool IsFollowing() const = 0;
  // 7. The patrol component is active and enabled and the destination is not reached.
  virtual bool IsPatrolling() const = 0;
  // 8. No path, no search, no movement, no target, no patrol until resumed.
  virtual void Stop() = 0;
  // 9. Faster than 0.5 units per second and the destination not reached.
  virtual bool IsMoving() const = 0;
};

}  // namespace game
