#pragma once
// The behaviour-tree component: its name, its named shared variables and the tree of tasks it runs
// once a frame. Game code finds a tree by name on an object, reads or writes its variables, and
// enables, pauses or disables it. The tasks come from a tree file (BehaviorTreeAsset) or are added
// in code; a tick allocates nothing once the tree has run.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/behavior/SharedVariable.h"
#include "engine/behavior/Task.h"
#include "engine/core/Archive.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {

class BehaviorTreeAsset;
class GameObject;

class BehaviorTree : public Behaviour {
 public:
  using TaskStatus = behavior::TaskStatus;

  BehaviorTree();
  ~BehaviorTree() override;

  // The behaviour's name, by which game code finds this tree among the object's trees.
  std::string behaviorName;
  const std::string& BehaviorName() const { return behaviorName; }

  // Execution settings (serialized).
  bool startWhenEnabled = true;     // the component's enable starts (or resumes) the tree
  bool pauseWhenDisabled = false;   // the component's disable pauses instead of ending the tree
  bool restartWhenComplete = false; // a finished execution starts again at the next tick

  // --- Variables ---
  // The variable of that exact name, or null.
  SharedVariable* GetVariable(std::string_view name);
  const SharedVariable* GetVariable(std::string_view name) const;
  // Sets the value, making the variable when there is none of that name; a variable of another
  // type is replaced by one of the value's type (settings bound to it then read their own value).
  void SetVariableValue(std::string_view name, int value);
  void SetVariableValue(std::string_view name, bool value);
  void SetVariableValue(std::string_view name, GameObject* value);
  void SetVariableValue(std::string_view name, float value);
  void SetVariableValue(std::string_view name, std::string value);
  void SetVariableValue(std::string_view name, const char* value) { SetVariableValue(name, std::string(value)); }
  void SetVariableValue(std::string_view name, const Vector3& value);
  void SetVariableValue(std::string_view name, std::vector<Ref<GameObject>> value);
  void SetVariableValue(std::string_view name, LayerMask value);
  const std::vector<SharedVariable>& variables() const { return variables_; }
  // The index of the variable of that name and type, made with the type's empty value when there
  // is none; -1 (logged) when a variable of that name has another type.
  int BindVariable(std::string_view name, SharedVariableType type);
  // The variable at an index from BindVariable (null when out of range).
  SharedVariable* VariableAt(int index) {
    return index >= 0 && index < static_cast<int>(variables_.size()) ? &variables_[index] : nullptr;
  }

  // The first tree on the object whose behaviour name equals `name` (exact text), or null.
  static BehaviorTree* Find(const GameObject* object, std::string_view name);

  // --- Tasks ---
  // Builds the tasks from a tree file, replacing the current ones (a running execution is ended
  // first; refused, with an error, during the tree's own tick). The file's variables are added
  // where the component has no variable of that name, and the settings are bound at once (a
  // variable a setting names is made when missing). A null or unusable asset leaves a tree that
  // does nothing (the asset's load logged why).
  void SetAsset(BehaviorTreeAsset* asset);
  BehaviorTreeAsset* asset() const { return asset_.get(); }
  // Adds a task made in code: under `parent`, or as the root when `parent` is null and there is no
  // root yet (else under the root). Its settings are bound and it wakes when the tree next starts.
  // Such tasks are not copied by Instantiate (a tree file's are: the copy builds its own).
  template <class T>
  T* AddTask(behavior::ParentTask* parent = nullptr) {
    static_assert(std::is_base_of_v<behavior::Task, T>);
    auto task = std::make_unique<T>();
    T* raw = task.get();
    Adopt(std::move(task), parent);
    return raw;
  }
  behavior::Task* root() const { return tasks_.empty() ? nullptr : tasks_.front().get(); }
  const std::vector<std::unique_ptr<behavior::Task>>& tasks() const { return tasks_; }
  // The first task of that type (tree order), or null.
  template <class T>
  T* FindTask() const {
    for (auto& t : tasks_)
      if (auto* found = dynamic_cast<T*>(t.get())) return found;
    return nullptr;
  }
  // The task with that id in the tree file, or null.
  behavior::Task* FindTaskWithId(int id) const;

  // --- Execution ---
  // Starts a new execution (the root starts at the next tick), or resumes a paused one. Enables the
  // component when it is disabled. Does nothing while an execution runs.
  void EnableBehavior();
  // pause: the running tasks keep their state and resume with EnableBehavior. Otherwise the
  // execution ends: running tasks end, every task hears OnBehaviorComplete, and the next
  // EnableBehavior starts from the root. Called by a task during the tree's tick, no further task
  // starts or updates in that tick, and an end takes effect when the tick has unwound.
  void DisableBehavior(bool pause = false);
  // Running while an execution runs or is paused; Success or Failure once the root answered (until
  // the next execution); Inactive before the first execution and after a disable.
  TaskStatus ExecutionStatus() const { return executionStatus_; }
  bool IsPaused() const { return paused_; }
  bool IsRunning() const { return executionStatus_ == TaskStatus::Running && !paused_; }
  // How many executions finished by their root's answer.
  int completedExecutions() const { return completions_; }
  // Raised when an execution ends by its root's answer (with that answer).
  Event<BehaviorTree*, TaskStatus> behaviorEnded;
  // One tick of the execution (the component's Update calls it).
  void Tick();

  void Serialize(Archive& a) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  SharedVariable& Slot(std::string_view name, SharedVariableType type);
  void Adopt(std::unique_ptr<behavior::Task> task, behavior::ParentTask* parent);
  void ClearTasks();
  void BindTasks();
  void WakeTasks();
  void EndExecution(bool byRoot);

  std::vector<SharedVariable> variables_;
  Ref<BehaviorTreeAsset> asset_;
  std::vector<std::unique_ptr<behavior::Task>> tasks_;
  TaskStatus executionStatus_ = TaskStatus::Inactive;
  bool paused_ = false;
  bool pendingStart_ = false;  // the root starts afresh at the next tick
  bool built_ = false;         // the asset's tasks were built
  int completions_ = 0;
  bool ticking_ = false;      // inside Tick
  bool halted_ = false;       // a disable or pause during this tick: no further task runs in it
  bool deferredEnd_ = false;  // a disable during this tick, carried out when it has unwound

  friend class behavior::Task;
};

}  // namespace engine
