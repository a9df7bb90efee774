#pragma once
// Puts out the fire in front of a door: the door's floor-fire sound fades out and its fire block
// goes. The door is the level's fire door (useFireDoorInstance) or the target's DoorController; the
// target is read as it is, with no fall-back to the task's own object. Fails without a door.
#include <string_view>

#include "engine/behavior/Task.h"

namespace game {

class StopDoorFireTask : public engine::behavior::Action {
 public:
  static constexpr std::string_view kCategory = "QuillstoneEntertainment/Action";

  bool useFireDoorInstance = false;
  engine::behavior::SharedGameObject target;

  engine::behavior::TaskStatus OnUpdate() override;
  void Serialize(engine::Archive& a) override;
};

// The world library's task types, by the names tree files use.
void RegisterWorldTaskTypes();

}  // namespace game
