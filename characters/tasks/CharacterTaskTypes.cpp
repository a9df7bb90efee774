// The characters subsystem's behaviour-tree task types, by the names tree files use.
#include "characters/CharacterTypes.h"
#include "characters/tasks/TargetInSightCondition.h"
#include "engine/behavior/TaskRegistry.h"

namespace game {

void RegisterCharacterTaskTypes() {
  using engine::behavior::TaskRegistry;
  TaskRegistry::Register<TargetInSightCondition>("TargetInSightCondition");
}

}  // namespace game
