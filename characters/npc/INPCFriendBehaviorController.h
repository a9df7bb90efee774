#pragma once
// What a companion's behaviour tree reads and drives of the friend: its team membership and the
// behaviour flags (evading, following, attacking). The flags are only stored and reported; the tree
// decides what they mean.
namespace game {

class INPCFriendBehaviorController {
 public:
  virtual ~INPCFriendBehaviorController() = default;
  // 0. The friend asks to join the player's team (at most until it is accepted).
  virtual void TryJoinTeam() = 0;
  virtual bool IsInTeam() const = 0;
  virtual bool IsSentToStart() const = 0;
  virtual void StartEvading() = 0;
  virtual void StopEvading() = 0;
  virtual bool IsEvading() const = 0;
  virtual void SetFollowing(bool value) = 0;
  virtual void SetAttacking(bool value) = 0;
  virtual bool IsFollowing() const = 0;
  virtual bool IsAttacking() const = 0;
};

}  // namespace game
