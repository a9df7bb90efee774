// Main-thread dispatcher: posting from many threads, and the cost of a frame with nothing posted.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/CoreTypes.h"
#include "core/MainThreadDispatcher.h"
#include "engine/testing/TestWorld.h"

using game::MainThreadDispatcher;

namespace {

void BM_EnqueueFrom8Threads(benchmark::State& state) {
  engine::test::TestWorld world;
  constexpr int kThreads = 8;
  const int perThread = static_cast<int>(state.range(0));
  std::atomic<long long> ran{0};
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < perThread; ++i) MainThreadDispatcher::Enqueue([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
      });
    for (auto& th : threads) th.join();
    MainThreadDispatcher::Drain();
  }
  state.SetItemsProcessed(state.iterations() * kThreads * perThread);
  if (ran.load() != state.iterations() * kThreads * perThread) state.SkipWithError("actions lost");
}
BENCHMARK(BM_EnqueueFrom8Threads)->Arg(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_EmptyFrameDrain(benchmark::State& state) {
  engine::test::TestWorld world;
  for (auto _ : state) MainThreadDispatcher::Drain();
}
BENCHMARK(BM_EmptyFrameDrain);

}  // namespace

BENCHMARK_MAIN();
