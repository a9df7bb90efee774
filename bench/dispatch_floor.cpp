// Update dispatch against its floor: World::Step over 10,000 and 100,000 updating components of two
// types in random order (each on its own named game object, as a level spawns them), and in the same
// run a plain virtual call over heap objects of two types with the same Update bodies. The frame
// loop's extra work per component should stay small as the level outgrows the cache.
// Goal: World::Step per component <= 1.5x the plain virtual call, at 100,000 as at 10,000.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

constexpr double kGoal = 1.5;

struct Spinner : MonoBehaviour {
  float angle = 0.f;
  float speed = 90.f;
  void Update() override { angle += speed * Time::deltaTime(); }
};

struct Pulse : MonoBehaviour {
  float phase = 0.f;
  int beats = 0;
  void Update() override {
    phase += Time::deltaTime();
    if (phase > 1.f) {
      phase -= 1.f;
      ++beats;
    }
  }
};

// The floor: the same bodies behind a plain virtual call.
struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};
struct PlainSpinner : PlainBase {
  float angle = 0.f;
  float speed = 90.f;
  void Update() override { angle += speed * Time::deltaTime(); }
};
struct PlainPulse : PlainBase {
  float phase = 0.f;
  int beats = 0;
  void Update() override {
    phase += Time::deltaTime();
    if (phase > 1.f) {
      phase -= 1.f;
      ++beats;
    }
  }
};

std::vector<bool> Mix(int n) {
  std::mt19937 rng(7);
  std::vector<bool> spinner(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) spinner[static_cast<size_t>(i)] = (rng() & 1u) != 0;
  return spinner;
}

struct Figures {
  double step = 0, floor = 0;
};
std::map<int, Figures> g_figures;

void BM_StepVersusVirtualFloor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  test::TestWorld world;
  const std::vector<bool> mix = Mix(n);
  for (int i = 0; i < n; ++i) {
    const std::string name = (mix[static_cast<size_t>(i)] ? "Spinner (Clone) " : "Pulse Light (Clone) ") + std::to_string(i);
    if (mix[static_cast<size_t>(i)]) world.Add<Spinner>(name);
    else world.Add<Pulse>(name);
  }
  std::vector<std::unique_ptr<PlainBase>> plain;
  plain.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    if (mix[static_cast<size_t>(i)]) plain.push_back(std::make_unique<PlainSpinner>());
    else plain.push_back(std::make_unique<PlainPulse>());
  }
  world.Frames(3);

  using Clock = std::chrono::steady_clock;
  double stepNs = 0, floorNs = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    World::Step();
    const auto t1 = Clock::now();
    for (auto& p : plain) p->Update();
    const auto t2 = Clock::now();
    benchmark::ClobberMemory();
    stepNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    floorNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double per = static_cast<double>(n) * static_cast<double>(state.iterations());
  Figures& f = g_figures[n];
  f.step = stepNs / per;
  f.floor = floorNs / per;
  state.counters["step_ns"] = f.step;
  state.counters["floor_ns"] = f.floor;
  state.counters["ratio"] = f.step / f.floor;
  state.SetLabel("goal: ratio <= 1.5");
}
BENCHMARK(BM_StepVersusVirtualFloor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_figures.empty()) return 0;
  std::printf("\nUpdate dispatch per component, World::Step against a plain virtual call (goal <= %.1fx):\n", kGoal);
  for (const auto& [n, f] : g_figures)
    std::printf("  %7d components: step %6.2f ns, floor %6.2f ns, ratio %.2fx  %s\n", n, f.step, f.floor,
                f.step / f.floor, f.step / f.floor <= kGoal ? "meets the goal" : "ABOVE THE GOAL");
  return 0;
}
