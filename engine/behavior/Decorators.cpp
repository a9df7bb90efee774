/*
 * Each tick runs the child at most once and maps its answer to the decorator's own. Where another
 * run is wanted, the answer is Running, so the repeat waits for a later tick. Only Repeater keeps
 * something between ticks, its count of finished runs.
 */
#include "engine/behavior/Decorators.h"

#include "engine/core/Archive.h"

namespace engine::behavior {

TaskStatus Inverter::OnUpdate() {
  Task* c = child();
  if (!c) return TaskStatus::Failure;
  const TaskStatus s = Run(*c);
  if (s == TaskStatus::Success) return TaskStatus::Failure;
  if (s == TaskStatus::Failure) return TaskStatus::Success;
  return s;
}

TaskStatus Repeater::OnUpdate() {
  Task* c = child();
  if (!c) return TaskStatus::Failure;
  // Tested before the run as well, so a count of 0 or less succeeds without running the child.
  if (!repeatForever.Value() && runs_ >= count.Value()) return TaskStatus::Success;
  const TaskStatus s = Run(*c);
  if (s == TaskStatus::Running) return s;
  ++runs_;
  // Comes before the count test, so with endOnFailure a failure in the last allowed run still
  // answers Failure; without it, that run ends in Success.
  if (s == TaskStatus::Failure && endOnFailure.Value()) return TaskStatus::Failure;
  // With a count of 2, the first finished run gives 1 and Running, the second gives 2 and Success.
  if (!repeatForever.Value() && runs_ >= count.Value()) return TaskStatus::Success;
  return TaskStatus::Running;
}

void Repeater::OnReset() {
  count = SharedInt(1);
  repeatForever = SharedBool(false);
  endOnFailure = SharedBool(false);
}

void Repeater::Serialize(Archive& a) {
  a("count", count);
  a("repeatForever", repeatForever);
  a("endOnFailure", endOnFailure);
}

TaskStatus UntilFailure::OnUpdate() {
  Task* c = child();
  if (!c) return TaskStatus::Failure;
  const TaskStatus s = Run(*c);
  return s == TaskStatus::Failure ? TaskStatus::Success : TaskStatus::Running;
}

TaskStatus UntilSuccess::OnUpdate() {
  Task* c = child();
  if (!c) return TaskStatus::Failure;
  const TaskStatus s = Run(*c);
  return s == TaskStatus::Success ? TaskStatus::Success : TaskStatus::Running;
}

TaskStatus ReturnSuccess::OnUpdate() {
  Task* c = child();
  if (!c) return TaskStatus::Failure;
  const TaskStatus s = Run(*c);
  return s == TaskStatus::Running ? s : TaskStatus::Success;
}

TaskStatus ReturnFailure::OnUpdate() {
  Task* c = child();
  if (!c) return TaskStatus::Failure;
  const TaskStatus s = Run(*c);
  return s == TaskStatus::Running ? s : TaskStatus::Failure;
}

}  // namespace engine::behavior
