/*
 * Takes a task through its life: Run starts it, updates it once per call and ends it when it
 * answers, while Abort ends it early. Composites build their interruptions on these two.
 * ApplyAborts has ReevaluateConditionals run answered conditionals again, and a changed answer
 * ends the running child and moves the index to go on from.
 */
#include "engine/behavior/Task.h"

#include "engine/behavior/BehaviorTree.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"

namespace engine::behavior {

GameObject* Task::gameObject() const { return owner_ ? owner_->gameObject() : nullptr; }

Transform* Task::transform() const {
  GameObject* go = gameObject();
  return go ? go->transform() : nullptr;
}

GameObject* Task::ResolveTarget(const SharedGameObject& target) const {
  GameObject* go = target.get();
  return go ? go : gameObject();
}

TaskStatus Task::Run(Task& task) {
  if (task.owner_ && task.owner_->halted_) return TaskStatus::Running;  // the tree stops in this tick
  if (!task.running_) {
    task.running_ = true;
    task.status_ = TaskStatus::Running;
    task.OnStart();
  }
  TaskStatus s = task.OnUpdate();
  if (s == TaskStatus::Inactive) s = TaskStatus::Failure;  // not an answer: counted as a failure
  task.status_ = s;
  if (s != TaskStatus::Running) {
    // Cleared before OnEnd, so an Abort reaching this task from inside OnEnd returns at once and
    // OnEnd is not called twice.
    task.running_ = false;
    task.OnEnd();
  }
  return s;
}

void Task::Abort(Task& task) {
  if (!task.running_) return;
  // Children end first, while this task still counts as running.
  if (auto* parent = dynamic_cast<ParentTask*>(&task)) parent->AbortChildren();
  task.running_ = false;
  task.OnEnd();
}

void ParentTask::AbortChildren() {
  for (Task* child : children_) Abort(*child);
}

void Composite::Serialize(Archive& a) { a("abortType", abortType); }

int Composite::ReevaluateConditionals(Composite& composite, size_t end) {
  const auto& kids = composite.children();
  for (size_t i = 0; i < end && i < kids.size(); ++i) {
    Task* c = kids[i];
    if (!dynamic_cast<Conditional*>(c) || c->status() == TaskStatus::Inactive || c->running()) continue;
    // Run overwrites the status, so the last answer is kept for the comparison.
    const TaskStatus before = c->status();
    if (Run(*c) != before) return static_cast<int>(i);
  }
  return -1;
}

size_t Composite::ApplyAborts(size_t current) {
  const auto& kids = children();
  if (current >= kids.size() || !kids[current]->running()) return current;
  // Higher-priority composites first: the leftmost that interrupts wins.
  for (size_t j = 0; j < current; ++j) {
    auto* c = dynamic_cast<Composite*>(kids[j]);
    // With child 2 running, a changed conditional in composite 0 ends child 2 and answers 0.
    if (c && c->AbortsLowerPriority() && ReevaluateConditionals(*c, c->children().size()) >= 0) {
      Abort(*kids[current]);
      return j;
    }
  }
  if (AbortsSelf()) {
    const int i = ReevaluateConditionals(*this, current);
    if (i >= 0) {
      Abort(*kids[current]);
      return static_cast<size_t>(i);
    }
  }
  return current;
}

}  // namespace engine::behavior
