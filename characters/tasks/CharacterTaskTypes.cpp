// The characters subsystem's behaviour-tree task types, by the names tree files use.
#include "characters/CharacterTypes.h"
#include "characters/tasks/CombatTasks.h"
#include "characters/tasks/LevelTasks.h"
#include "characters/tasks/MovementTasks.h"
#include "characters/tasks/SoundTasks.h"
#include "characters/tasks/TargetInSightCondition.h"
#include "engine/behavior/TaskRegistry.h"

namespace game {

// Pairs each C++ type with the string that stands for it in tree files. A class can be renamed
// freely while its string stays, but changing a string cuts off the files that still hold the old
// one. A new task needs its header included above and its own Register call here.
void RegisterCharacterTaskTypes() {
  using engine::behavior::TaskRegistry;
  TaskRegistry::Register<TargetInSightCondition>("TargetInSightCondition");
  // Combat, movement, sound and level tasks.
  TaskRegistry::Register<CompareHealthPercentConditional>("CompareHealthPercentConditional");
  // The string is written by hand and the compiler does not compare it with the template argument,
  // so a mismatched pair would still build.
  TaskRegistry::Register<IsCombatantDeadConditional>("IsCombatantDeadConditional");
  TaskRegistry::Register<IsStunnedConditional>("IsStunnedConditional");
  TaskRegistry::Register<KillAllMonstersTask>("KillAllMonstersTask");
  // The last of the five types declared in CombatTasks.h; the entries below take theirs from the
  // other headers.
  TaskRegistry::Register<SingleShotAttackTask>("SingleShotAttackTask");
  TaskRegistry::Register<AIPathCanMoveTask>("AIPathCanMoveTask");
  TaskRegistry::Register<EvadeAStarTask>("EvadeAStarTask");
  TaskRegistry::Register<Play3DSoundTask>("Play3DSoundTask");
  TaskRegistry::Register<SetTriggerAndPlaySoundTask>("SetTriggerAndPlaySoundTask");
  TaskRegistry::Register<StopBehaviorTreesTask>("StopBehaviorTreesTask");
  TaskRegistry::Register<GetStartColliderTask>("GetStartColliderTask");
  TaskRegistry::Register<GetPlayerInstanceTask>("GetPlayerInstanceTask");
  TaskRegistry::Register<DeactivateNPCBadSpawnerTask>("DeactivateNPCBadSpawnerTask");
  TaskRegistry::Register<StopDoorFireTask>("StopDoorFireTask");
  TaskRegistry::Register<DisableCollidersTask>("DisableCollidersTask");
  TaskRegistry::Register<CollisionLayerConditional>("CollisionLayerConditional");
}

}  // namespace game
