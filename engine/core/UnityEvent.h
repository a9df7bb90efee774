#pragma once
// Inspector-bound events: persistent listeners authored in scene files, then runtime listeners.
//
// File form of a field (a list, in call order):
//   [{"target": {"ref": 12}, "method": "SetVolume", "mode": "EventDefined"},
//    {"target": {"ref": 3}, "method": "Open", "mode": "Int", "argument": 2, "callState": "RuntimeOnly"}]
// A target is a component, or a game object whose components are searched for the method. Methods
// come from the target type's Reflect table: no-argument ones for mode Void, one-argument ones for
// EventDefined (the event's own argument) and for the static modes Int, Float, Bool and String.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

// How a persistent listener calls its method (the engine's numbering).
enum class PersistentListenerMode { EventDefined = 0, Void = 1, Object = 2, Int = 3, Float = 4, String = 5, Bool = 6 };
enum class UnityEventCallState { Off = 0, EditorAndRuntime = 1, RuntimeOnly = 2 };

namespace detail {
template <class... Ts>
struct SoleArgument {
  using type = void;
};
template <class T>
struct SoleArgument<T> {
  using type = std::remove_cvref_t<T>;
};
}  // namespace detail

class UnityEventBase {
 public:
  int GetPersistentEventCount() const;
  // Null when the index is out of range or the target is gone.
  Object* GetPersistentTarget(int index) const;
  std::string GetPersistentMethodName(int index) const;
  // Off silences one persistent listener; out-of-range indexes are ignored.
  void SetPersistentListenerState(int index, UnityEventCallState state);

  // The field's file form. Reading replaces the persistent listeners and resolves their methods;
  // a method that cannot be found is logged here, once, and its listener never runs.
  bool ReadPersistent(Archive& a, const Json& j);
  void WritePersistent(Archive& a, Json& j) const;

 protected:
  enum class ArgKind { None, Float, Int, Bool, String };

  struct PersistentCall {
    Ref<Object> target;  // as authored: a component or a game object
    std::string method;
    PersistentListenerMode mode = PersistentListenerMode::Void;
    UnityEventCallState state = UnityEventCallState::RuntimeOnly;
    float floatArgument = 0.f;
    int intArgument = 0;
    bool boolArgument = false;
    std::string stringArgument;
    // Resolved at load: the object whose method runs and the method itself.
    Ref<Object> receiver;
    std::function<void(Object*)> call;
    TypeInfo::ArgMethods argCall;
  };
  using CallList = std::vector<PersistentCall>;

  explicit UnityEventBase(ArgKind kind) : kind_(kind) {}

  // The persistent listeners as they stand; a reload during an invoke leaves this list intact.
  std::shared_ptr<const CallList> persistentCalls() const { return persistent_; }
  // The receiver of a call that may run now (not Off, resolved, still alive), else null.
  static Object* Receiver(const PersistentCall& c);
  // Runs a call whose mode takes no event argument (Void and the static modes).
  static void CallStatic(const PersistentCall& c, Object* receiver);

 private:
  ArgKind WantedArgument(const PersistentCall& c) const;
  static const char* ArgName(ArgKind kind);
  bool Resolve(PersistentCall& c) const;
  ArgKind kind_;
  std::shared_ptr<const CallList> persistent_;
};

template <class... Args>
class UnityEvent : public UnityEventBase {
  static_assert(sizeof...(Args) <= 1, "UnityEvent takes no argument or one");

 public:
  using Callback = std::function<void(Args...)>;

  UnityEvent() : UnityEventBase(KindOf()) {}
  // Copies carry the persistent listeners only (as a clone of the object would); runtime listeners
  // stay with the original.
  UnityEvent(const UnityEvent& o) : UnityEventBase(o) {}
  UnityEvent& operator=(const UnityEvent& o) {
    UnityEventBase::operator=(o);
    return *this;
  }
  UnityEvent(UnityEvent&&) noexcept = default;
  UnityEvent& operator=(UnityEvent&&) noexcept = default;

  // Returns the id that RemoveListener takes. An empty callback is refused (id 0).
  int AddListener(Callback callback) {
    if (!callback) return 0;
    auto next = std::make_shared<List>(runtime_ ? *runtime_ : List{});
    auto entry = std::make_shared<Listener>();
    entry->id = ++nextId_;
    entry->fn = std::move(callback);
    next->push_back(std::move(entry));
    runtime_ = std::move(next);
    return nextId_;
  }
  // False when no runtime listener has that id. A listener removed during an invoke is not called
  // by the rest of that invoke.
  bool RemoveListener(int id) {
    if (!runtime_) return false;
    auto next = std::make_shared<List>();
    bool found = false;
    for (const auto& e : *runtime_) {
      if (e->id == id && !found) {
        e->removed = true;
        found = true;
      } else {
        next->push_back(e);
      }
    }
    if (found) runtime_ = next->empty() ? nullptr : std::move(next);
    return found;
  }
  // Removes the runtime listeners; the persistent ones stay, as in the engine.
  void RemoveAllListeners() {
    if (runtime_)
      for (const auto& e : *runtime_) e->removed = true;
    runtime_.reset();
  }
  int runtimeListenerCount() const { return runtime_ ? static_cast<int>(runtime_->size()) : 0; }

  // Persistent listeners first, then runtime ones, each in order. Listeners added during the invoke
  // wait for the next one. A listener that throws is logged and the others still run.
  void Invoke(Args... args) {
    if (auto calls = persistentCalls()) {
      for (const PersistentCall& c : *calls) {
        Object* receiver = Receiver(c);
        if (!receiver) continue;
        World::Guard([&] {
          if (c.mode == PersistentListenerMode::EventDefined) CallDynamic(c, receiver, args...);
          else CallStatic(c, receiver);
        });
      }
    }
    if (auto list = runtime_) {
      for (const auto& e : *list)
        if (!e->removed) World::Guard([&] { e->fn(args...); });
    }
  }

 private:
  struct Listener {
    int id = 0;
    bool removed = false;
    Callback fn;
  };
  using List = std::vector<std::shared_ptr<Listener>>;

  static constexpr ArgKind KindOf() {
    if constexpr (sizeof...(Args) == 0) {
      return ArgKind::None;
    } else {
      using A = typename detail::SoleArgument<Args...>::type;
      if constexpr (std::is_same_v<A, float>) return ArgKind::Float;
      else if constexpr (std::is_same_v<A, int>) return ArgKind::Int;
      else if constexpr (std::is_same_v<A, bool>) return ArgKind::Bool;
      else if constexpr (std::is_same_v<A, std::string>) return ArgKind::String;
      else static_assert(sizeof(A) == 0, "UnityEvent arguments are float, int, bool or std::string");
    }
  }

  static void CallDynamic(const PersistentCall& c, Object* receiver, Args... args) {
    if constexpr (sizeof...(Args) == 0) {
      if (c.call) c.call(receiver);
    } else {
      using A = typename detail::SoleArgument<Args...>::type;
      if constexpr (std::is_same_v<A, float>) c.argCall.withFloat(receiver, args...);
      else if constexpr (std::is_same_v<A, int>) c.argCall.withInt(receiver, args...);
      else if constexpr (std::is_same_v<A, bool>) c.argCall.withBool(receiver, args...);
      else c.argCall.withString(receiver, args...);
    }
  }

  std::shared_ptr<const List> runtime_;
  int nextId_ = 0;
};

// UnityEvent fields (and types derived from them) load from and save to their file form.
template <class T>
struct ArchiveTraits<T, std::enable_if_t<std::is_base_of_v<UnityEventBase, T>>> {
  static void Write(Archive& a, Json& j, const T& e) { e.WritePersistent(a, j); }
  static bool Read(Archive& a, const Json& j, T& e) { return e.ReadPersistent(a, j); }
};

}  // namespace engine
