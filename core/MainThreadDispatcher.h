#pragma once
// Brings work from any thread onto the main thread: posted actions run once per frame, in posting order.
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/MonoBehaviour.h"

namespace game {

class MainThreadDispatcher : public engine::MonoBehaviour {
 public:
  using Action = std::function<void()>;

  static constexpr const char* kObjectName = "MainThreadDispatcher";

  // Any thread. An empty action is refused.
  static void Enqueue(Action action);
  // The application-load hook: creates the persistent dispatcher when there is none.
  static void EnsureCreated();
  static MainThreadDispatcher* instance() { return s_instance.get(); }

  // Thread-pool work, fire and forget; true when the work was queued.
  static bool RunInBackground(Action action);
  template <class State>
  static bool RunInBackground(std::function<void(State)> action, State state) {
    if (!action) return false;
    return RunInBackground([action = std::move(action), state = std::move(state)] { action(state); });
  }

  void Update() override;

  // Runs one drain now (the frame's Update calls this). Public for tests of the batch rules.
  static void Drain();
  static size_t pendingCount();

 private:
  static void ResetState();
  static void ArmReset();
  static inline engine::Ref<MainThreadDispatcher> s_instance;
  static inline std::mutex s_lock;
  static inline std::atomic<bool> s_pending{false};
  static inline std::vector<Action> s_pendingList;
  static inline std::vector<Action> s_runningList;
  friend void RegisterServiceTypes();
};

}  // namespace game
