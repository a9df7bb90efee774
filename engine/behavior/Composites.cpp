/*
 * Runs the children through Run and turns their answers into the composite's own, keeping between
 * ticks an index for the two ordered composites and a list of answers for the parallels.
 */
#include "engine/behavior/Composites.h"

namespace engine::behavior {

TaskStatus Sequence::OnUpdate() {
  const auto& kids = children();
  current_ = ApplyAborts(current_);
  while (current_ < kids.size()) {
    const TaskStatus s = Run(*kids[current_]);
    if (s != TaskStatus::Success) return s;
    ++current_;
  }
  return TaskStatus::Success;
}

TaskStatus Selector::OnUpdate() {
  const auto& kids = children();
  current_ = ApplyAborts(current_);
  while (current_ < kids.size()) {
    const TaskStatus s = Run(*kids[current_]);
    if (s != TaskStatus::Failure) return s;
    ++current_;
  }
  return TaskStatus::Failure;
}

void Parallel::OnStart() {
  if (done_.size() != children().size()) done_.assign(children().size(), TaskStatus::Inactive);
  for (TaskStatus& s : done_) s = TaskStatus::Inactive;
}

TaskStatus Parallel::OnUpdate() {
  const auto& kids = children();
  const TaskStatus early = EndsEarlyOn();
  bool running = false;
  for (size_t i = 0; i < kids.size(); ++i) {
    // A child that has answered is not run again in this execution of the parallel: after Success
    // and Running, the next tick runs the second child alone.
    if (done_[i] != TaskStatus::Inactive) continue;
    const TaskStatus s = Run(*kids[i]);
    if (s == early) {
      AbortChildren();
      return early;
    }
    if (s == TaskStatus::Running) running = true;
    else done_[i] = s;
  }
  if (running) return TaskStatus::Running;
  // Here no child gave the early answer and none is running, which is also the case without
  // children: Parallel succeeds, ParallelSelector fails.
  return early == TaskStatus::Failure ? TaskStatus::Success : TaskStatus::Failure;
}

}  // namespace engine::behavior
