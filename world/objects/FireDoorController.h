#pragma once
// A door with a fire in front of it: the last one to wake is the one the stop-door-fire task reaches
// without a reference (none once that door is gone).
#include "engine/core/Ref.h"
#include "world/objects/DoorController.h"

namespace game {

class FireDoorController : public DoorController {
 public:
  static FireDoorController* Instance() { return instance_.get(); }
  static void set_Instance(FireDoorController* door) { instance_ = door; }

 protected:
  void OnAwake() override { instance_ = this; }

 private:
  static inline engine::Ref<FireDoorController> instance_;
};

}  // namespace game
