#pragma once
// Fixed set of worker threads running queued work items in order of arrival.

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class ThreadPool {
 public:
  using ErrorHandler = std::function<void(const std::exception&)>;

  // threadCount < 1: DefaultThreadCount().
  explicit ThreadPool(int threadCount = 0);
  // Finishes every queued item (including items queued by running ones), then joins.
  // Must not run on one of this pool's workers.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Thread-safe. An empty function logs an error and is ignored.
  void Enqueue(std::function<void()> work);
  int threadCount() const { return static_cast<int>(workers_.size()); }

  // Receives exceptions thrown by work items, on the worker thread. Empty = Debug log.
  void set_errorHandler(ErrorHandler handler);

  // min(4, hardware threads), at least 1.
  static int DefaultThreadCount();
  // Process-wide pool, created on first use.
  static ThreadPool& Global();

 private:
  void WorkerLoop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  ErrorHandler errorHandler_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace engine
