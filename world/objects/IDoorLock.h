#pragma once
// A door as the player's blocking test sees it: a locked door blocks, an open one does not.
namespace game {

class IDoorLock {
 public:
  // Whether the player's hits break doors: one flag for every door, switched on by the
  // door-breaking upgrade and off again whenever the player's upgrades are applied anew.
  static inline bool DoorBreakingUnlocked = false;

  virtual ~IDoorLock() = default;
  virtual bool KeyRequired() const = 0;
};

}  // namespace game
