// Hub raise costs: ten handlers per raise, heap allocations counted (the goal is none per raise).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/GameEvents.h"
#include "core/HubEvent.h"

#include "bench/AllocationCounter.h"

using namespace game;

namespace {

// Subscribes handlers to the events in GameEvents, then times raises with heap allocations counted
// around each one. CountAllocations runs the timed loop for the three raise benchmarks, while the
// last benchmark times a subscribe and unsubscribe pair. The events outlive each function, so
// handlers are removed before the listeners or captured locals they point to are destroyed.
constexpr int kHandlers = 10;

struct Listener {
  long long sum = 0;
  void OnTeamSize(int n) { sum += n; }
};

template <class Body>
void CountAllocations(benchmark::State& state, Body&& raise) {
  long long allocs = 0;
  for (auto _ : state) {
    // Reading the counter right before and after the call leaves out what the benchmark loop
    // allocates. The result is an average: 5 allocations in 1,000 raises give 0.005.
    const long long before = g_allocations.load(std::memory_order_relaxed);
    raise();
    allocs += g_allocations.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocs_per_raise"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["goal_allocs"] = 0;
  state.SetItemsProcessed(state.iterations() * kHandlers);
}

void BM_RaiseTenMemberHandlers(benchmark::State& state) {
  // Sized once and never grown, because the event receives pointers to the elements and a
  // reallocation would leave them dangling.
  std::vector<Listener> listeners(kHandlers);
  for (auto& l : listeners) GameEvents::TeamSizeChanged.Add<&Listener::OnTeamSize>(&l);
  int value = 0;
  CountAllocations(state, [&] { GameEvents::TeamSizeChanged.Raise(++value & 7); });
  benchmark::DoNotOptimize(listeners[0].sum);
  for (auto& l : listeners) GameEvents::TeamSizeChanged.Remove<&Listener::OnTeamSize>(&l);
}
BENCHMARK(BM_RaiseTenMemberHandlers);

void BM_RaiseTenLambdaHandlers(benchmark::State& state) {
  long long sum = 0;
  std::vector<HubToken> tokens;
  for (int i = 0; i < kHandlers; ++i)
    tokens.push_back(GameEvents::MonsterTallyReported.Add([&sum](int level, int defeated, int left) {
      sum += level + defeated - left;
    }));
  // Each handler adds 1 + 2 - 3 = 0, so sum cannot overflow however many raises run.
  CountAllocations(state, [&] { GameEvents::MonsterTallyReported.Raise(1, 2, 3); });
  benchmark::DoNotOptimize(sum);
  for (HubToken t : tokens) GameEvents::MonsterTallyReported.Remove(t);
}
BENCHMARK(BM_RaiseTenLambdaHandlers);

void BM_RaiseWithoutHandlers(benchmark::State& state) {
  CountAllocations(state, [] { GameEvents::LevelCompleted.Raise(); });
}
BENCHMARK(BM_RaiseWithoutHandlers);

// Adding and removing allocate a new list each time; subscriptions change rarely.
void BM_AddThenRemoveWithTenPresent(benchmark::State& state) {
  // One more than kHandlers: the first ten stay subscribed while the last is added and removed in
  // the loop.
  std::vector<Listener> listeners(kHandlers + 1);
  for (int i = 0; i < kHandlers; ++i) GameEvents::TeamSizeChanged.Add<&Listener::OnTeamSize>(&listeners[static_cast<size_t>(i)]);
  for (auto _ : state) {
    GameEvents::TeamSizeChanged.Add<&Listener::OnTeamSize>(&listeners.back());
    GameEvents::TeamSizeChanged.Remove<&Listener::OnTeamSize>(&listeners.back());
  }
  for (auto& l : listeners) GameEvents::TeamSizeChanged.Remove<&Listener::OnTeamSize>(&l);
}
BENCHMARK(BM_AddThenRemoveWithTenPresent);

}  // namespace

BENCHMARK_MAIN();
