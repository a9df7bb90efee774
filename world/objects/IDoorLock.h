#pragma once
// A door as the player's blocking test and the stop-door-fire task see it: a locked door blocks, an
// open one does not; a fire in front of it can be put out.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class IDoorLock {
 public:
  // Whether the player's hits break doors: one flag for every door, switched on by the
  // door-breaking upgrade and off again whenever the player's upgrades are applied anew.
  static inline bool DoorBreakingUnlocked = false;

  // The level's fire door (the last one to wake), which the stop-door-fire task reaches without a
  // reference; null once that door is gone.
  static IDoorLock* FireDoor() { return dynamic_cast<IDoorLock*>(fireDoor_.get()); }
  static void SetFireDoor(engine::Component* door) { fireDoor_ = door; }

  virtual ~IDoorLock() = default;
  virtual bool KeyRequired() const = 0;
  // The fire in front of the door goes out (its floor-fire sound fades); a door without a fire has
  // nothing to clear.
  virtual void ClearFireBlock() {}

 private:
  static inline engine::Ref<engine::Component> fireDoor_;
};

}  // namespace game
