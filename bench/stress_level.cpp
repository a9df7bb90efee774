// The stress level's frames: the game started as `play --scene StressLevel` starts it (every device
// and service, the progress service before the scene), the player's scripted input of
// assets/input/stress.input, 200 monsters, 10 friends and 300 level objects. After ten seconds of
// warm-up (the friends have met the player, the first hint is closed, the fight is on), 10,000
// frames are timed one by one and every heap allocation of the program is counted.
// Goals: the frame's median at most 100 us, and no allocation in a steady frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "app/Transcript.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "persistence/AppBootstrap.h"

#include "bench/AllocationCounter.h"
#include "bench/BenchGame.h"

namespace {

// Steps a fully booted game past its warm-up, then measures each further step on its own: wall
// time from the steady clock, heap use as the difference of two global counters. The benchmark
// function leaves its summary in g_figures, and main prints that after the library's own report.
// The warm-up has to finish before the measured loop starts, or start-up work would count as
// steady frames.
constexpr double kGoalMedianMicroseconds = 100.0;
constexpr double kGoalAllocationsPerFrame = 0;
constexpr int kSteadyFrames = 10000;
constexpr float kWarmUpSeconds = 10.f;
constexpr const char* kScene = "StressLevel";

// Results of the last benchmark run. measured stays false when a filter on the command line leaves
// the benchmark out, and Print then writes nothing.
struct Figures {
  bool measured = false;
  double median = 0, p99 = 0, worst = 0, mean = 0;
  double allocations = 0, bytes = 0;
  long long worstAllocations = 0;
  int errors = 0;
};
Figures g_figures;

void BM_StressLevelSteadyFrame(benchmark::State& state) {
  bench::BenchGame session("/tmp/bench_stress_level_XXXXXX", "bench_stress_level_data");
  app::Transcript& transcript = *session.transcript;
  app::PlayInputScript(transcript, engine::Application::assetsPath() + "/input/stress.input");
  app::Boot(transcript, 0, kScene, [] { game::AppBootstrap::Instance(); });
  session.StartRun();
  app::DefaultRun* run = session.run.get();
  // Adding 0.5 before the cast rounds to the nearest whole rate: a step of 1/60 s may give
  // 59.99999, which a bare cast would cut to 59. At 60 frames a second the warm-up ends at frame
  // 600.
  const int fps = static_cast<int>(1.f / engine::World::FrameStep() + 0.5f);
  const int warm = static_cast<int>(kWarmUpSeconds * static_cast<float>(fps));
  while (engine::Time::frameCount() < warm && !engine::World::quitting()) run->Step();

  std::vector<double> us;
  // Room for every sample up front, so that push_back never regrows the vector between frames.
  us.reserve(kSteadyFrames);
  long long allocations = 0, bytes = 0, worst = 0;
  bool left = false;
  for (auto _ : state) {
    // The counters are read outside the two clock readings, so the loads don't add to the frame's
    // time.
    const long long a = g_allocations.load(std::memory_order_relaxed);
    const long long b = g_allocatedBytes.load(std::memory_order_relaxed);
    const auto t0 = std::chrono::steady_clock::now();
    run->Step();
    const auto t1 = std::chrono::steady_clock::now();
    const long long n = g_allocations.load(std::memory_order_relaxed) - a;
    allocations += n;
    // Read before push_back and the scene check, which keeps the benchmark's own work out of the
    // frame's figures.
    bytes += g_allocatedBytes.load(std::memory_order_relaxed) - b;
    worst = std::max(worst, n);
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    // Noted here and reported after the loop, because the library expects its loop to run to the
    // end.
    if (engine::World::quitting() || engine::SceneManager::GetActiveScene().name() != kScene) left = true;
  }
  if (left) state.SkipWithError("the run left the stress level");
  if (transcript.errors() > 0) state.SkipWithError("the run logged errors");

  Figures& f = g_figures;
  f.measured = !us.empty();
  f.errors = transcript.errors();
  if (f.measured) {
    const double frames = static_cast<double>(us.size());
    double sum = 0;
    for (double x : us) sum += x;
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    // With 10,000 samples this is index 5000, the upper of the two middle values; the 99th
    // percentile is index 9900.
    f.median = sorted[sorted.size() / 2];
    f.p99 = sorted[std::min(sorted.size() - 1, static_cast<size_t>(frames * 0.99))];
    f.worst = sorted.back();
    f.mean = sum / frames;
    f.allocations = static_cast<double>(allocations) / frames;
    f.bytes = static_cast<double>(bytes) / frames;
    f.worstAllocations = worst;
    state.counters["median_us"] = f.median;
    state.counters["p99_us"] = f.p99;
    state.counters["allocs_per_frame"] = f.allocations;
    state.counters["worst_frame_allocs"] = static_cast<double>(worst);
  }
}
// A fixed count stops the library from calling the function again with growing counts, each of
// which would boot the game anew.
BENCHMARK(BM_StressLevelSteadyFrame)->Iterations(kSteadyFrames)->Unit(benchmark::kMicrosecond);

void Print(const Figures& f) {
  if (!f.measured) return;
  std::printf("stress level, %d steady frames:\n", kSteadyFrames);
  // The verdict uses the unrounded median: 100.04 prints as 100.0 and is still "missed".
  std::printf("  frame median %.1f us; goal at most %.0f us: %s\n", f.median, kGoalMedianMicroseconds,
              f.median <= kGoalMedianMicroseconds ? "met" : "missed");
  std::printf("  frame 99th percentile %.1f us (mean %.1f us, worst %.1f us)\n", f.p99, f.mean, f.worst);
  // One allocation in 10,000 frames is 0.0001 per frame: it prints as 0.00, yet misses the goal of
  // 0.
  std::printf("  %.2f allocations per steady frame (%.0f bytes, worst frame %lld); goal %.0f: %s\n", f.allocations,
              f.bytes, f.worstAllocations, kGoalAllocationsPerFrame,
              f.allocations <= kGoalAllocationsPerFrame ? "met" : "missed");
  if (f.errors > 0) std::printf("  the run logged %d error(s)\n", f.errors);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize removes the flags it knows from argv, so whatever is left is a mistyped or foreign
  // argument and ends the program with 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Print(g_figures);
  return 0;
}
