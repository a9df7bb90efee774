#pragma once
// A door as the player's blocking test sees it: a locked door blocks, an open one does not.
namespace game {

class IDoorLock {
 public:
  virtual ~IDoorLock() = default;
  virtual bool KeyRequired() const = 0;
};

}  // namespace game
