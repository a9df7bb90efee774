#include "core/MainThreadDispatcher.h"

#include "engine/core/Debug.h"
#include "engine/core/ThreadPool.h"
#include "engine/core/World.h"

namespace game {

void MainThreadDispatcher::ArmReset() {
  // A world reset is a new run: actions queued by the previous one are dropped, whoever queued them.
  static const bool armed = [] {
    engine::World::OnReset(&MainThreadDispatcher::ResetState);
    return true;
  }();
  (void)armed;
}

void MainThreadDispatcher::Enqueue(Action action) {
  ArmReset();
  if (!action) {
    engine::Debug::LogError("MainThreadDispatcher.Enqueue: the action is missing");
    return;
  }
  std::lock_guard lock(s_lock);
  s_pendingList.push_back(std::move(action));
  s_pending.store(true, std::memory_order_seq_cst);
}

void MainThreadDispatcher::EnsureCreated() {
  ArmReset();
  if (s_instance) return;
  engine::GameObject* go = engine::GameObject::Create(kObjectName);
  s_instance = go->AddComponent<MainThreadDispatcher>();
  engine::Object::DontDestroyOnLoad(go);
}

bool MainThreadDispatcher::RunInBackground(Action action) {
  if (!action) return false;
  engine::ThreadPool::Global().Enqueue(std::move(action));
  return true;
}

void MainThreadDispatcher::Update() { Drain(); }

void MainThreadDispatcher::Drain() {
  if (!s_pending.load(std::memory_order_seq_cst)) return;  // no lock on frames without work
  {
    std::lock_guard lock(s_lock);
    s_pendingList.swap(s_runningList);
    s_pending.store(false, std::memory_order_seq_cst);
  }
  // Actions posted from here on land in the new pending list and run next frame.
  size_t i = 0;
  bool failed = true;
  try {
    for (; i < s_runningList.size(); ++i) s_runningList[i]();
    failed = false;
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  } catch (...) {
    // Anything may be thrown; it must not leave the batch half run and still listed.
    engine::Debug::LogError("MainThreadDispatcher: a posted action threw a value that is not an exception");
  }
  if (failed) {
    // The actions behind the failing one keep their order and run next frame: none is lost, none runs twice.
    std::lock_guard lock(s_lock);
    s_pendingList.insert(s_pendingList.begin(), std::make_move_iterator(s_runningList.begin() + i + 1),
                         std::make_move_iterator(s_runningList.end()));
    s_pending.store(!s_pendingList.empty(), std::memory_order_seq_cst);
  }
  s_runningList.clear();
}

size_t MainThreadDispatcher::pendingCount() {
  std::lock_guard lock(s_lock);
  return s_pendingList.size();
}

void MainThreadDispatcher::ResetState() {
  std::lock_guard lock(s_lock);
  s_pendingList.clear();
  s_runningList.clear();
  s_pending.store(false);
  s_instance = nullptr;
}

}  // namespace game
