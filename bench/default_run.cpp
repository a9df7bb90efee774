// Steady frames of the default run: the game started as `play` starts it (every device, the Steam
// callback pump, the main menu, the loading scene, Level 1, the demo player's input), on the run's
// own timeline, with every heap allocation of the program counted (C and C++ allocators, every
// thread). Steady frames: the menu's second second (the run leaves the menu after two), and ten
// seconds of Level 1 once the demo player's input has ended.
// Goal: 0 allocations per steady frame, in the menu and in Level 1.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameRun.h"
#include "app/Transcript.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputScriptPlayer.h"

#include "bench/AllocationCounter.h"
#include "bench/BenchGame.h"

namespace {

constexpr double kGoalAllocationsPerFrame = 0;

// One run for the whole program, as `play` has one: the menu first, then Level 1.
struct Run {
  bench::BenchGame session{"/tmp/bench_default_run_XXXXXX", "bench_default_run_data"};
  std::unique_ptr<app::DefaultRun>& run = session.run;
  bool inLevel = false;
  bool failed = false;

  Run() {
    session.StartRun();
    run->OpenMenu();
    StepUntil(engine::Time::frameCount() + Fps());  // the menu's first second
  }

  static int Fps() { return static_cast<int>(1.f / engine::World::FrameStep() + 0.5f); }
  void StepUntil(int frame) {
    while (engine::Time::frameCount() < frame && !engine::World::quitting()) run->Step();
  }

  // Level 1 through the loading screen, then on until the demo player's input has ended.
  void EnterLevel() {
    if (inLevel) return;
    inLevel = true;
    if (!run->StartLevel()) {
      failed = true;
      return;
    }
    const int limit = engine::Time::frameCount() + 60 * Fps();
    while (!run->levelReady() && engine::Time::frameCount() < limit && !engine::World::quitting()) run->Step();
    if (!run->levelReady()) {
      failed = true;
      return;
    }
    run->Continue();
    run->Step();
    // The demo player's script counts from the level's start.
    app::PlayInputScript(*session.transcript, app::DefaultInputScript());
    StepUntil(engine::Time::frameCount() + Fps());
    while (engine::InputScriptPlayer::playing() && engine::Time::frameCount() < limit && !engine::World::quitting())
      run->Step();
    StepUntil(engine::Time::frameCount() + Fps());
  }
};

Run* g_run = nullptr;  // ended by main, after the benchmarks
Run& TheRun() {
  if (!g_run) g_run = new Run();
  return *g_run;
}

struct Figure {
  double allocations = -1;
  double bytes = 0;
  long long worst = 0;
};
Figure g_menu, g_level;

void MeasureFrames(benchmark::State& state, Run& r, const char* scene, Figure& figure) {
  if (engine::SceneManager::GetActiveScene().name() != scene) {
    state.SkipWithError((std::string("the active scene is not ") + scene).c_str());
    for (auto _ : state) {
    }
    return;
  }
  long long allocations = 0, bytes = 0, worst = 0, frames = 0;
  for (auto _ : state) {
    const long long a = g_allocations.load(std::memory_order_relaxed);
    const long long b = g_allocatedBytes.load(std::memory_order_relaxed);
    r.run->Step();
    const long long n = g_allocations.load(std::memory_order_relaxed) - a;
    allocations += n;
    bytes += g_allocatedBytes.load(std::memory_order_relaxed) - b;
    worst = n > worst ? n : worst;
    ++frames;
  }
  if (engine::World::quitting()) state.SkipWithError("the game quit");
  if (r.session.transcript->errors() > 0) state.SkipWithError("the run logged errors");
  figure.allocations = static_cast<double>(allocations) / static_cast<double>(frames);
  figure.bytes = static_cast<double>(bytes) / static_cast<double>(frames);
  figure.worst = worst;
  state.counters["allocs_per_frame"] = figure.allocations;
  state.counters["goal_allocs"] = kGoalAllocationsPerFrame;
  state.counters["bytes_per_frame"] = figure.bytes;
  state.counters["worst_frame_allocs"] = static_cast<double>(worst);
}

void BM_MainMenuSteadyFrame(benchmark::State& state) {
  Run& r = TheRun();
  if (r.inLevel) {
    state.SkipWithError("the run has left the menu");
    for (auto _ : state) {
    }
    return;
  }
  MeasureFrames(state, r, "MainMenu", g_menu);
}
// One second of frames at 60 fps, as long as the default run stays in the menu after its first second.
BENCHMARK(BM_MainMenuSteadyFrame)->Iterations(60)->Unit(benchmark::kMicrosecond);

void BM_Level1SteadyFrame(benchmark::State& state) {
  Run& r = TheRun();
  r.EnterLevel();
  if (r.failed) {
    state.SkipWithError("Level 1 did not load");
    for (auto _ : state) {
    }
    return;
  }
  MeasureFrames(state, r, "Level_1", g_level);
}
BENCHMARK(BM_Level1SteadyFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

void Print(const char* where, const Figure& f) {
  if (f.allocations < 0) return;
  std::printf("%s: %.2f allocations per steady frame (%.0f bytes, worst frame %lld); goal %.0f: %s\n", where,
              f.allocations, f.bytes, f.worst, kGoalAllocationsPerFrame,
              f.allocations <= kGoalAllocationsPerFrame ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Print("main menu", g_menu);
  Print("level 1", g_level);
  delete g_run;
  return 0;
}
