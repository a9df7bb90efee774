/*
 * Worker threads share one deque, guarded by one mutex and one condition variable. Enqueue appends
 * an item and wakes a worker, and WorkerLoop takes the oldest item under the lock but runs it
 * unlocked, so items start in order and may finish in another. An exception from an item is
 * reported and the worker goes on to the next.
 */
#include "engine/core/ThreadPool.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Debug.h"

namespace engine {

int ThreadPool::DefaultThreadCount() {
  const unsigned hw = std::thread::hardware_concurrency();  // 0 when unknown
  // An unknown count of 0 becomes 1, and 16 hardware threads become 4.
  return std::clamp(static_cast<int>(hw), 1, 4);
}

ThreadPool& ThreadPool::Global() {
  static ThreadPool pool;
  return pool;
}

ThreadPool::ThreadPool(int threadCount) {
  const int n = threadCount < 1 ? DefaultThreadCount() : threadCount;
  workers_.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so a worker that has just found nothing to do cannot fall asleep past
    // the notification.
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
}

void ThreadPool::Enqueue(std::function<void()> work) {
  if (!work) {
    Debug::LogError("ThreadPool: empty work item ignored");
    return;
  }
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
  }
  wake_.notify_one();
}

void ThreadPool::set_errorHandler(ErrorHandler handler) {
  std::lock_guard lock(mutex_);
  errorHandler_ = std::move(handler);
}

void ThreadPool::WorkerLoop() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping and drained
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    auto report = [this](const std::exception& e) {
      ErrorHandler handler;
      {
        std::lock_guard lock(mutex_);
        // Copied so that the handler runs without the lock and can itself call Enqueue or
        // set_errorHandler.
        handler = errorHandler_;
      }
      if (!handler) {
        Debug::LogException(e);
        return;
      }
      try {
        handler(e);
      } catch (...) {
        Debug::LogError("ThreadPool: the error handler threw");
      }
    };
    try {
      work();
    } catch (const std::exception& e) {
      report(e);
    } catch (...) {
      report(std::runtime_error("ThreadPool: a work item threw a non-standard exception"));
    }
    work = nullptr;  // captures die on this thread, outside the lock
  }
}

}  // namespace engine
