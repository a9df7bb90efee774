#include "engine/behavior/Task.h"

#include "engine/behavior/BehaviorTree.h"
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
  if (!task.running_) {
    task.running_ = true;
    task.status_ = TaskStatus::Running;
    task.OnStart();
  }
  TaskStatus s = task.OnUpdate();
  if (s == TaskStatus::Inactive) s = TaskStatus::Failure;  // not an answer: counted as a failure
  task.status_ = s;
  if (s != TaskStatus::Running) {
    task.running_ = false;
    task.OnEnd();
  }
  return s;
}

void Task::Abort(Task& task) {
  if (!task.running_) return;
  if (auto* parent = dynamic_cast<ParentTask*>(&task)) parent->AbortChildren();
  task.running_ = false;
  task.OnEnd();
}

void ParentTask::AbortChildren() {
  for (Task* child : children_) Abort(*child);
}

}  // namespace engine::behavior
