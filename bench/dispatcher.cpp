// Main-thread dispatcher: eight threads posting at once, and the cost of a frame with nothing posted.
// The posting threads are made once, outside the timed region: a round wakes them, they post, and the
// main thread drains what they posted.
// Goals: a post from eight contending threads, with its run in the drain, within 125 ns (8,000 posts in
// 1 ms); a frame with nothing posted within 50 ns; no allocation for either.
#include <benchmark/benchmark.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "core/CoreTypes.h"
#include "core/MainThreadDispatcher.h"
#include "engine/testing/TestWorld.h"

#include "bench/AllocationCounter.h"

using game::MainThreadDispatcher;

namespace {

constexpr double kGoalNsPerPost = 125.0;
constexpr double kGoalNsPerEmptyDrain = 50.0;

// Threads that post `perThread` actions each time Round() runs.
class Posters {
 public:
  Posters(int threads, int perThread, std::atomic<long long>& ran)
      : start_(threads + 1), done_(threads + 1) {
    for (int t = 0; t < threads; ++t)
      threads_.emplace_back([this, perThread, &ran] {
        for (;;) {
          start_.arrive_and_wait();
          if (stop_.load()) return;
          for (int i = 0; i < perThread; ++i)
            MainThreadDispatcher::Enqueue([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
          done_.arrive_and_wait();
        }
      });
  }
  ~Posters() {
    stop_.store(true);
    start_.arrive_and_wait();
    for (auto& th : threads_) th.join();
  }
  Posters(const Posters&) = delete;
  Posters& operator=(const Posters&) = delete;

  // Returns once every thread has posted its share.
  void Round() {
    start_.arrive_and_wait();
    done_.arrive_and_wait();
  }

 private:
  std::barrier<> start_;
  std::barrier<> done_;
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

void BM_EnqueueFrom8Threads(benchmark::State& state) {
  engine::test::TestWorld world;
  constexpr int kThreads = 8;
  const int perThread = static_cast<int>(state.range(0));
  std::atomic<long long> ran{0};
  Posters posters(kThreads, perThread, ran);
  posters.Round();  // the queue reaches its size
  MainThreadDispatcher::Drain();
  ran.store(0);
  long long allocs = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load(std::memory_order_relaxed);
    posters.Round();
    MainThreadDispatcher::Drain();
    allocs += g_allocations.load(std::memory_order_relaxed) - before;
  }
  const double posts = static_cast<double>(state.iterations()) * kThreads * perThread;
  state.SetItemsProcessed(state.iterations() * kThreads * perThread);
  state.counters["ns_per_post"] = benchmark::Counter(posts, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["goal_ns"] = kGoalNsPerPost;
  state.counters["allocs_per_post"] = static_cast<double>(allocs) / posts;
  state.counters["goal_allocs"] = 0;
  if (ran.load() != state.iterations() * kThreads * perThread) state.SkipWithError("actions lost");
}
BENCHMARK(BM_EnqueueFrom8Threads)->Arg(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_EmptyFrameDrain(benchmark::State& state) {
  engine::test::TestWorld world;
  long long allocs = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load(std::memory_order_relaxed);
    MainThreadDispatcher::Drain();
    allocs += g_allocations.load(std::memory_order_relaxed) - before;
  }
  state.counters["goal_ns"] = kGoalNsPerEmptyDrain;
  state.counters["allocs_per_drain"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["goal_allocs"] = 0;
}
BENCHMARK(BM_EmptyFrameDrain);

}  // namespace

BENCHMARK_MAIN();
