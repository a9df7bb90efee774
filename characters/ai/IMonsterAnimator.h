#pragma once
// How the follow controller and the chasing monster animate a monster.
namespace game {

class IMonsterAnimator {
 public:
  virtual ~IMonsterAnimator() = default;
  // 1. The agent's close-to-destination mode: 0 stop at the destination (chasing), 1 walk on to it
  // (patrolling, going home).
  virtual void SetLocomotionMode(int mode) = 0;
  // 2. The monster takes a target.
  virtual void PlayAlert() = 0;
  // 3.
  virtual void PlayHit() = 0;
  // 4. Death by a long-range hit.
  virtual void PlayKnockbackDeath() = 0;
  // 5. Every frame while the agent moves.
  virtual void PlayWalk() = 0;
  // 6. Every frame while it stands.
  virtual void PlayIdle() = 0;
};

}  // namespace game
