// Registers the behaviour-tree component, its tree files (".tree.json") and the stock tasks.
#include "engine/behavior/BasicTasks.h"
#include "engine/behavior/BehaviorTree.h"
#include "engine/behavior/BehaviorTreeAsset.h"
#include "engine/behavior/Composites.h"
#include "engine/behavior/Decorators.h"
#include "engine/behavior/TaskRegistry.h"
#include "engine/behavior/animator/SetTrigger.h"
#include "engine/behavior/movement/CanSeeObject.h"
#include "engine/behavior/movement/Evade.h"
#include "engine/behavior/movement/Follow.h"
#include "engine/core/Assets.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// Must run before the first tree file is parsed: BehaviorTreeAsset's Check looks up each node's
// type in TaskRegistry and refuses the whole file when one is not registered.
void RegisterBehaviorTypes() {
  using behavior::TaskRegistry;
  TypeRegistry::Register<BehaviorTree>("BehaviorTree");
  TypeRegistry::Register<BehaviorTreeAsset>("BehaviorTreeAsset");
  // The path becomes the asset's name and origin, so it is what the error messages show. Broken
  // text still gives an asset here, not null, with valid() false.
  AssetDatabase::RegisterLoader(
      ".tree.json",
      [](const std::string& path, const std::string& text) -> std::unique_ptr<Object> {
        return BehaviorTreeAsset::Parse(text, path);
      },
      typeid(BehaviorTreeAsset));

  // These strings are the values "type" takes in tree files, so renaming one makes the files that
  // use it fail to load. A new task type has to be registered before a file can name it.
  TaskRegistry::Register<behavior::Sequence>("Sequence");
  TaskRegistry::Register<behavior::Selector>("Selector");
  TaskRegistry::Register<behavior::Parallel>("Parallel");
  TaskRegistry::Register<behavior::ParallelSelector>("ParallelSelector");
  TaskRegistry::Register<behavior::Inverter>("Inverter");
  TaskRegistry::Register<behavior::Repeater>("Repeater");
  TaskRegistry::Register<behavior::UntilFailure>("UntilFailure");
  TaskRegistry::Register<behavior::UntilSuccess>("UntilSuccess");
  TaskRegistry::Register<behavior::ReturnSuccess>("ReturnSuccess");
  TaskRegistry::Register<behavior::ReturnFailure>("ReturnFailure");
  TaskRegistry::Register<behavior::Wait>("Wait");
  TaskRegistry::Register<behavior::Idle>("Idle");
  // The movement and animator packs.
  TaskRegistry::Register<behavior::Follow>("Follow");
  TaskRegistry::Register<behavior::Evade>("Evade");
  TaskRegistry::Register<behavior::CanSeeObject>("CanSeeObject");
  TaskRegistry::Register<behavior::SetTrigger>("SetTrigger");
}

}  // namespace engine
