#include "engine/behavior/BehaviorTree.h"

#include "engine/behavior/BehaviorTreeAsset.h"
#include "engine/behavior/BindingPass.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

using behavior::Task;
using behavior::TaskStatus;

BehaviorTree::BehaviorTree() = default;
BehaviorTree::~BehaviorTree() = default;

SharedVariable* BehaviorTree::GetVariable(std::string_view name) {
  for (SharedVariable& v : variables_)
    if (v.name == name) return &v;
  return nullptr;
}

const SharedVariable* BehaviorTree::GetVariable(std::string_view name) const {
  return const_cast<BehaviorTree*>(this)->GetVariable(name);
}

// A variable keeps its place when its type is replaced, so bindings by index stay in step.
SharedVariable& BehaviorTree::Slot(std::string_view name, SharedVariableType type) {
  SharedVariable* v = GetVariable(name);
  if (!v) {
    variables_.emplace_back();
    v = &variables_.back();
    v->name = std::string(name);
  }
  if (v->type != type) {
    *v = SharedVariable{};
    v->name = std::string(name);
    v->type = type;
  }
  return *v;
}

void BehaviorTree::SetVariableValue(std::string_view name, int value) {
  Slot(name, SharedVariableType::Int).intValue = value;
}
void BehaviorTree::SetVariableValue(std::string_view name, bool value) {
  Slot(name, SharedVariableType::Bool).boolValue = value;
}
void BehaviorTree::SetVariableValue(std::string_view name, GameObject* value) {
  Slot(name, SharedVariableType::GameObject).objectValue = value;
}
void BehaviorTree::SetVariableValue(std::string_view name, float value) {
  Slot(name, SharedVariableType::Float).floatValue = value;
}
void BehaviorTree::SetVariableValue(std::string_view name, std::string value) {
  Slot(name, SharedVariableType::String).stringValue = std::move(value);
}
void BehaviorTree::SetVariableValue(std::string_view name, const Vector3& value) {
  Slot(name, SharedVariableType::Vector3).vector3Value = value;
}
void BehaviorTree::SetVariableValue(std::string_view name, std::vector<Ref<GameObject>> value) {
  Slot(name, SharedVariableType::GameObjectList).objectListValue = std::move(value);
}
void BehaviorTree::SetVariableValue(std::string_view name, LayerMask value) {
  Slot(name, SharedVariableType::LayerMask).layerMaskValue = value;
}

BehaviorTree* BehaviorTree::Find(const GameObject* object, std::string_view name) {
  if (!object) return nullptr;
  for (BehaviorTree* tree : object->GetComponents<BehaviorTree>())
    if (tree->behaviorName == name) return tree;
  return nullptr;
}

// --- Tasks ---

void BehaviorTree::ClearTasks() {
  if (executionStatus_ == TaskStatus::Running) EndExecution(false);
  tasks_.clear();
  built_ = false;
}

// A tree that was running starts the new tasks from the root at the next tick.
void BehaviorTree::SetAsset(BehaviorTreeAsset* asset) {
  if (ticking_) {
    Debug::LogError("Behaviour tree '" + behaviorName + "': its tasks cannot be replaced while it ticks");
    return;
  }
  const bool wasRunning = executionStatus_ == TaskStatus::Running;
  ClearTasks();
  asset_ = asset;
  if (asset) {
    for (const SharedVariable& v : asset->variables())
      if (!GetVariable(v.name)) variables_.push_back(v);
    built_ = asset->Build(*this, tasks_);
    if (!built_) tasks_.clear();
    BindTasks();  // the variables the settings name exist from here on
  }
  if (wasRunning) {
    executionStatus_ = TaskStatus::Running;
    pendingStart_ = true;
  }
}

void BehaviorTree::Adopt(std::unique_ptr<Task> task, behavior::ParentTask* parent) {
  task->owner_ = this;
  if (!parent && !tasks_.empty()) parent = dynamic_cast<behavior::ParentTask*>(tasks_.front().get());
  if (parent) parent->AddChild(task.get());
  else if (!tasks_.empty())
    Debug::LogError("Behaviour tree '" + behaviorName + "': the root takes no children; the task is not run");
  tasks_.push_back(std::move(task));
}

Task* BehaviorTree::FindTaskWithId(int id) const {
  for (auto& t : tasks_)
    if (t->id_ == id) return t.get();
  return nullptr;
}

// Binds the settings and references of tasks not bound yet (the tasks of a tree file as it is
// built, tasks made in code when the tree next starts).
void BehaviorTree::BindTasks() {
  behavior::detail::BindingPass pass;
  bool any = false;
  for (auto& t : tasks_)
    if (!t->bound_) {
      pass.Collect(*t);
      t->bound_ = true;
      any = true;
    }
  if (!any) return;
  for (behavior::SharedBase* s : pass.shared) s->BindTo(this);
  for (const auto& r : pass.refs) {
    Task* found = FindTaskWithId(r.id);
    if (!found || !r.fits(found))
      Debug::LogError("Behaviour tree '" + behaviorName + "': no task " + std::to_string(r.id) +
                      (found ? " of the wanted type" : "") + "; the reference stays empty");
    r.resolve(r.ref, found && r.fits(found) ? found : nullptr);
  }
}

// Wakes the tasks not awake yet, in tree order, once their settings are bound.
void BehaviorTree::WakeTasks() {
  BindTasks();
  for (auto& t : tasks_)
    if (!t->awoken_) {
      t->awoken_ = true;
      t->OnAwake();
    }
}

// --- Execution ---

void BehaviorTree::EnableBehavior() {
  if (!enabled()) {
    set_enabled(true);  // OnEnable may start the execution already
  }
  if (paused_) {
    paused_ = false;
    for (auto& t : tasks_)
      if (t->running_) t->OnPause(false);
    return;
  }
  if (executionStatus_ == TaskStatus::Running) return;
  executionStatus_ = TaskStatus::Running;
  pendingStart_ = true;
}

void BehaviorTree::DisableBehavior(bool pause) {
  if (executionStatus_ != TaskStatus::Running) return;
  if (ticking_) halted_ = true;
  if (pause) {
    if (paused_) return;
    paused_ = true;
    for (auto& t : tasks_)
      if (t->running_) t->OnPause(true);
    return;
  }
  if (ticking_) deferredEnd_ = true;
  else EndExecution(false);
}

// Ends the execution: running tasks end (unless the root answered), then every task hears that
// the behaviour is complete.
void BehaviorTree::EndExecution(bool byRoot) {
  if (!byRoot)
    if (Task* r = root()) Task::Abort(*r);
  paused_ = false;
  pendingStart_ = false;
  for (auto& t : tasks_)
    if (t->awoken_) t->OnBehaviorComplete();
  if (!byRoot) executionStatus_ = TaskStatus::Inactive;
}

void BehaviorTree::Tick() {
  if (executionStatus_ != TaskStatus::Running || paused_) return;
  Task* r = root();
  if (!r) return;
  if (pendingStart_) {
    pendingStart_ = false;
    WakeTasks();
    for (auto& t : tasks_) t->status_ = TaskStatus::Inactive;
  }
  ticking_ = true;
  const TaskStatus s = Task::Run(*r);
  ticking_ = false;
  if (halted_) {
    halted_ = false;
    if (deferredEnd_) {
      deferredEnd_ = false;
      EndExecution(false);
      return;
    }
    if (s == TaskStatus::Running) return;  // paused
    paused_ = false;                        // paused as the root answered: the execution is over
  }
  if (s == TaskStatus::Running) return;
  executionStatus_ = s;
  ++completions_;
  EndExecution(true);
  behaviorEnded.Invoke(this, s);
  if (restartWhenComplete && executionStatus_ == s) {
    executionStatus_ = TaskStatus::Running;
    pendingStart_ = true;
  }
}

void BehaviorTree::Serialize(Archive& a) {
  a("behaviorName", behaviorName);
  a("variables", variables_);
  a("startWhenEnabled", startWhenEnabled);
  a("pauseWhenDisabled", pauseWhenDisabled);
  a("restartWhenComplete", restartWhenComplete);
  a("tree", asset_);
}

void BehaviorTree::Awake() {
  if (asset_ && !built_) SetAsset(asset_.get());
}

void BehaviorTree::OnEnable() {
  if (startWhenEnabled || paused_) EnableBehavior();
}

void BehaviorTree::OnDisable() { DisableBehavior(pauseWhenDisabled); }

// A paused execution still ends: its tasks hear OnEnd and OnBehaviorComplete.
void BehaviorTree::OnDestroy() {
  if (executionStatus_ == TaskStatus::Running && !ticking_) EndExecution(false);
}

void BehaviorTree::Update() { Tick(); }

// Forwarded to the tasks that run now, in tree order. A conditional answers within the tick it
// runs in, so between ticks it never runs: one under a running decorator (which runs it again at
// the next tick: a repeater, an until-success) hears the message too, or it could never see one.
void BehaviorTree::OnCollisionEnter(const Collision& collision) {
  if (executionStatus_ != TaskStatus::Running || paused_) return;
  for (auto& t : tasks_) {
    if (!t->running_) continue;
    t->OnCollisionEnter(collision);
    auto* decorator = dynamic_cast<behavior::Decorator*>(t.get());
    behavior::Task* child = decorator ? decorator->child() : nullptr;
    if (child && !child->running_ && dynamic_cast<behavior::Conditional*>(child)) child->OnCollisionEnter(collision);
  }
}

}  // namespace engine
