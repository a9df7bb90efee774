/*
 * Counts queued work in shared atomics and vectors, then checks the totals once an inner scope has
 * destroyed the pool. The destructor is the synchronisation point, so the same checks inside the
 * scope would race with the workers. The global pool outlives its test, which waits on a future
 * instead.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/ThreadPool.h"

namespace {

using engine::ThreadPool;

TEST(ThreadPoolTest, DestructorFinishesAllQueuedWork) {
  std::atomic<int> done{0};
  {
    ThreadPool pool(2);
    EXPECT_EQ(pool.threadCount(), 2);
    for (int i = 0; i < 1000; ++i) {
      pool.Enqueue([&done, &pool, i] {
        ++done;
        if (i % 100 == 0) pool.Enqueue([&done] { ++done; });  // queued by running work
      });
    }
  }
  // 1000 items plus one follow-up for each of i = 0, 100, ..., 900 make 1010, so work queued while
  // the destructor drains must run too.
  EXPECT_EQ(done, 1010);
}

TEST(ThreadPoolTest, ThrowingItemsAreReportedAndTheWorkersGoOn) {
  std::mutex m;
  std::vector<std::string> errors;
  std::atomic<int> done{0};
  {
    ThreadPool pool(1);
    pool.set_errorHandler([&m, &errors](const std::exception& e) {
      std::lock_guard lock(m);
      errors.push_back(e.what());
    });
    pool.Enqueue([] { throw std::runtime_error("item failed"); });
    // An int is no std::exception, yet it must still reach the handler as one.
    pool.Enqueue([] { throw 7; });
    for (int i = 0; i < 10; ++i) pool.Enqueue([&done] { ++done; });
  }
  EXPECT_EQ(done, 10);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "item failed");
}

TEST(ThreadPoolTest, DefaultSizeAndBadInput) {
  const int n = ThreadPool::DefaultThreadCount();
  EXPECT_GE(n, 1);
  EXPECT_LE(n, 4);
  // A negative size falls back to the default count.
  ThreadPool pool(-3);
  EXPECT_EQ(pool.threadCount(), n);

  engine::LogCapture capture;
  pool.Enqueue(std::function<void()>{});
  EXPECT_EQ(capture.Count(engine::LogType::Error), 1);
}

TEST(ThreadPoolTest, GlobalPoolRunsWork) {
  ThreadPool& global = ThreadPool::Global();
  EXPECT_EQ(&global, &ThreadPool::Global());
  std::promise<std::thread::id> ran;
  std::future<std::thread::id> worker = ran.get_future();
  global.Enqueue([&ran] { ran.set_value(std::this_thread::get_id()); });
  EXPECT_NE(worker.get(), std::this_thread::get_id());
}

}  // namespace
