#pragma once
// A door with a fire in front of it: the last one to wake is the one the stop-door-fire task reaches
// without a reference (none once that door is gone).
#include "world/objects/DoorController.h"

namespace game {

class FireDoorController : public DoorController {
 public:
  static FireDoorController* Instance() { return dynamic_cast<FireDoorController*>(IDoorLock::FireDoor()); }
  static void set_Instance(FireDoorController* door) { IDoorLock::SetFireDoor(door); }

 protected:
  void OnAwake() override { IDoorLock::SetFireDoor(this); }
};

}  // namespace game
