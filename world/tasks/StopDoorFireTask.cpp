/*
 * A behaviour tree action that finds one door, clears its fire block and finishes within the same
 * update.
 */
#include "world/tasks/StopDoorFireTask.h"

#include "engine/behavior/TaskRegistry.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "world/objects/FireDoorController.h"

namespace game {

using engine::behavior::TaskStatus;

TaskStatus StopDoorFireTask::OnUpdate() {
  DoorController* door = nullptr;
  // The flag wins: when it is set, the target is ignored even if there is no fire door instance.
  if (useFireDoorInstance) {
    door = FireDoorController::Instance();
  } else if (engine::GameObject* go = target.get()) {
    door = go->GetComponent<DoorController>();
  }
  if (!door) return TaskStatus::Failure;
  door->ClearFireBlock();
  return TaskStatus::Success;
}

void StopDoorFireTask::Serialize(engine::Archive& a) {
  a("useFireDoorInstance", useFireDoorInstance);
  a("target", target);
}

void RegisterWorldTaskTypes() {
  engine::behavior::TaskRegistry::Register<StopDoorFireTask>("StopDoorFireTask");
}

}  // namespace game
