#pragma once
// The tasks of a behaviour tree: the hooks the tree calls, the status a task answers, and the
// bases the game derives from (Action, Conditional, Composite, Decorator). A task belongs to one
// tree, which owns it and calls its hooks on the main thread.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/behavior/SharedVariable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class Archive;
class BehaviorTree;
class BehaviorTreeAsset;
class Component;
class GameObject;
class Transform;
struct Collision;

namespace behavior {

// Failure 1, Success 2, Running 3 (the numbers are the kit's); Inactive for a task not run yet.
enum class TaskStatus { Inactive = 0, Failure = 1, Success = 2, Running = 3 };

template <class T>
class CachedComponent;

class Task {
 public:
  virtual ~Task() = default;

  // Once, after the tree is built and its settings are bound.
  virtual void OnAwake() {}
  // Each time the task begins to run.
  virtual void OnStart() {}
  // Each tick while it runs; Running keeps it running, Success or Failure ends it.
  virtual TaskStatus OnUpdate() { return TaskStatus::Success; }
  // When it stops running: it answered Success or Failure, or its parent or the tree ended it.
  virtual void OnEnd() {}
  // The tree was paused (true) or resumed (false) while this task ran.
  virtual void OnPause(bool) {}
  // Settings back to their defaults (the editor's reset command); no effect on a running game.
  virtual void OnReset() {}
  // Each time an execution of the whole tree ends: its root finished, or the tree was disabled.
  virtual void OnBehaviorComplete() {}
  // The physics collision-enter message of the tree's object, forwarded while this task runs (and to
  // a conditional while a running decorator waits to run it again).
  virtual void OnCollisionEnter(const Collision&) {}

  // Serialized settings, read from the tree file.
  virtual void Serialize(Archive&) {}

  BehaviorTree* owner() const { return owner_; }
  GameObject* gameObject() const;
  Transform* transform() const;
  // The task's id in its tree file (0 for a task made in code).
  int id() const { return id_; }
  bool running() const { return running_; }
  // The last status the task answered (Inactive before its first answer in this execution).
  TaskStatus status() const { return status_; }

  // The target setting's object, or the task's own object when the setting is empty.
  GameObject* ResolveTarget(const SharedGameObject& target) const;
  // The target caching step: resolves the target and looks the component up only when the
  // resolved object changed. The component, or null (no log) when the object has none.
  template <class T>
  T* CacheTarget(CachedComponent<T>& cache, const SharedGameObject& target) const {
    cache.Update(ResolveTarget(target));
    return cache.get();
  }

 protected:
  // Runs a child one tick: starts it when it is not running, updates it, ends it when it answers.
  static TaskStatus Run(Task& task);
  // Ends a running task and every running task under it, without an answer.
  static void Abort(Task& task);

 private:
  friend class engine::BehaviorTree;
  friend class engine::BehaviorTreeAsset;
  friend class ParentTask;
  BehaviorTree* owner_ = nullptr;
  int id_ = 0;
  bool running_ = false;
  bool bound_ = false;
  bool awoken_ = false;
  TaskStatus status_ = TaskStatus::Inactive;
};

// A task that does something; it answers a status.
class Action : public Task {};

// A task that tests something; it answers Success or Failure.
class Conditional : public Task {};

// A task with children, which it runs through Run.
class ParentTask : public Task {
 public:
  const std::vector<Task*>& children() const { return children_; }
  // How many children the task takes (decorators one).
  virtual int MaxChildren() const { return 1 << 16; }
  void AddChild(Task* child) { children_.push_back(child); }
  // Ends every running child (the tree calls this when it ends this task early).
  void AbortChildren();

 private:
  std::vector<Task*> children_;
};

// Which running tasks a composite's conditional children may interrupt while they run again each
// tick: Self, the composite's own later children; LowerPriority, the tasks after the composite in its
// parent; Both. A conditional interrupts when its answer differs from its last one: the running
// tasks end and the composite runs again from that conditional (Self) or the parent resumes at the
// composite (LowerPriority).
enum class AbortType { None = 0, Self = 1, LowerPriority = 2, Both = 3 };

class Composite : public ParentTask {
 public:
  AbortType abortType = AbortType::None;
  bool AbortsSelf() const { return abortType == AbortType::Self || abortType == AbortType::Both; }
  bool AbortsLowerPriority() const {
    return abortType == AbortType::LowerPriority || abortType == AbortType::Both;
  }
  void Serialize(Archive& a) override;

 protected:
  // Runs again the conditional children before index `end` that answered in this execution; the
  // index of the first whose answer changed, or -1.
  static int ReevaluateConditionals(Composite& composite, size_t end);
  // Before a running child at `current` goes on: the aborts that take effect. Answers the index to
  // go on from (the running child was ended when it differs from `current`).
  size_t ApplyAborts(size_t current);
};

class Decorator : public ParentTask {
 public:
  int MaxChildren() const override { return 1; }
  // The child, or null.
  Task* child() const { return children().empty() ? nullptr : children().front(); }
};

// A reference from one task to another of the same tree: {"task": id} in the tree file. Null when
// the id names no task of the tree or a task of another type (the builder logs that).
template <class T>
class TaskRef {
 public:
  TaskRef() = default;
  TaskRef(T* task) : task_(task) {}  // NOLINT(google-explicit-constructor)
  T* get() const { return task_; }
  T* operator->() const { return task_; }
  explicit operator bool() const { return task_ != nullptr; }
  int id() const { return id_; }
  // Builder internals.
  void SetPending(int id) {
    id_ = id;
    task_ = nullptr;
  }
  void Resolve(Task* found) { task_ = dynamic_cast<T*>(found); }

 private:
  T* task_ = nullptr;
  int id_ = 0;
};

// Notes a task reference written during the tree's binding pass (see NoteSharedWritten); the tree
// then calls `resolve` with the task of that id (or null). `fits` tells whether a task has the type.
void NoteTaskRefWritten(int id, void* ref, void (*resolve)(void* ref, Task* found), bool (*fits)(Task* found));

// The component a task needs on its resolved target, looked up again only when the resolved
// object changes. A missing component is remembered as absent: the task fails without a log.
template <class T>
class CachedComponent {
 public:
  // Looks up T on `object` (that object only) when it differs from the cached one.
  void Update(GameObject* object) {
    if (object == object_.get() && object_) return;
    object_ = object;
    T* found = object ? object->GetComponent<T>() : nullptr;
    component_ = AsComponent(found);
    raw_ = found;
    ++lookups_;
  }
  // Null when absent or destroyed since.
  T* get() const { return component_ ? raw_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  GameObject* object() const { return object_.get(); }
  // How many lookups were made (the caching is observable).
  int lookups() const { return lookups_; }
  void Forget() {
    object_ = nullptr;
    component_ = nullptr;
    raw_ = nullptr;
  }

 private:
  static Component* AsComponent(T* p) {
    if constexpr (std::is_base_of_v<Component, T>) return p;
    else return dynamic_cast<Component*>(p);
  }
  Ref<GameObject> object_;
  Ref<Component> component_;
  T* raw_ = nullptr;
  int lookups_ = 0;
};

}  // namespace behavior

template <class T>
struct ArchiveTraits<behavior::TaskRef<T>> {
  static void Write(Archive&, Json& j, const behavior::TaskRef<T>& r) {
    const int id = r.id();
    j = id ? Json{{"task", id}} : Json(nullptr);
    behavior::NoteTaskRefWritten(
        id, const_cast<behavior::TaskRef<T>*>(&r),
        [](void* ref, behavior::Task* found) { static_cast<behavior::TaskRef<T>*>(ref)->Resolve(found); },
        [](behavior::Task* found) { return dynamic_cast<T*>(found) != nullptr; });
  }
  static bool Read(Archive&, const Json& j, behavior::TaskRef<T>& r) {
    if (j.is_null()) {
      r = behavior::TaskRef<T>();
      return true;
    }
    int id = 0;
    if (j.is_object() && j.contains("task")) {
      if (ReadNumber(j["task"], id) != NumberFit::Ok) return false;
    } else if (ReadNumber(j, id) != NumberFit::Ok) {
      return false;
    }
    r.SetPending(id);
    return true;
  }
};

}  // namespace engine
