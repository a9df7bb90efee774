// The local leaderboard file at 100,000 players: every leaderboard call of the Steam stand-in reads
// the whole file, so its parse is paid by each find, upload and download.
// Goal: a global download (ranks 1 to 1000) and a keep-best upload each under 500 ms, the parse of
// the file alone under 300 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "engine/steam/LocalLeaderboardFile.h"
#include "engine/steam/SteamManager.h"
#include "engine/testing/TestWorld.h"
#include "persistence/SteamLeaderboardService.h"

using engine::LocalLeaderboardFile;
using engine::SteamManager;

namespace {

constexpr int kRows = 100000;

// The file as the stand-in writes it: rank order, one row per player.
std::string FileText() {
  LocalLeaderboardFile::Board board{std::string(game::SteamLeaderboardService::kLeaderboardName), {}};
  board.rows.reserve(kRows);
  for (int i = 0; i < kRows; ++i)
    board.rows.push_back({5000u + static_cast<std::uint64_t>(i), "player" + std::to_string(i), (kRows - i) * 3});
  return LocalLeaderboardFile::ToJson({board});
}

void Report(benchmark::State& state, double goalMs, long long allocations) {
  state.counters["goal_ms"] = goalMs;
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_LeaderboardFileParse100k(benchmark::State& state) {
  const std::string text = FileText();
  long long allocations = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load();
    std::string problem;
    auto boards = LocalLeaderboardFile::Parse(text, problem);
    allocations += g_allocations.load() - before;
    if (!boards || (*boards)[0].rows.size() != static_cast<size_t>(kRows)) state.SkipWithError("the file did not parse");
    benchmark::DoNotOptimize(boards);
  }
  Report(state, 300, allocations);
  state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LeaderboardFileParse100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// The backend's global download, through the callback pump, as the leaderboard screen asks for it.
void BM_LeaderboardGlobalDownload100k(benchmark::State& state) {
  engine::test::TestWorld world;
  world.WriteData(std::string(SteamManager::kLeaderboardFileName), FileText());
  game::SteamLeaderboardService service;
  engine::Task<bool> find = service.FindAsync();
  while (!find.IsCompleted()) world.Frames(1);
  if (!find.Result()) state.SkipWithError("the leaderboard was not found");
  long long allocations = 0;
  size_t rows = 0;
  for (auto _ : state) {
    const long long before = g_allocations.load();
    engine::Task<game::LeaderboardEntryList> global = service.DownloadGlobalAsync();
    while (!global.IsCompleted()) world.Frames(1);
    allocations += g_allocations.load() - before;
    rows = global.Result().entries.size();
  }
  if (rows != 1000) state.SkipWithError("the download did not give ranks 1 to 1000");
  Report(state, 500, allocations);
}
BENCHMARK(BM_LeaderboardGlobalDownload100k)->Unit(benchmark::kMillisecond)->UseRealTime();

// A keep-best upload that changes the stored score: read, place and write the whole file.
void BM_LeaderboardUpload100k(benchmark::State& state) {
  engine::test::TestWorld world;
  world.WriteData(std::string(SteamManager::kLeaderboardFileName), FileText());
  game::SteamLeaderboardService service;
  engine::Task<bool> find = service.FindAsync();
  while (!find.IsCompleted()) world.Frames(1);
  if (!find.Result()) state.SkipWithError("the leaderboard was not found");
  long long allocations = 0;
  int score = 1;
  for (auto _ : state) {
    const long long before = g_allocations.load();
    service.UploadScore(score += 7);  // better every time, so the file is rewritten
    world.Frames(1);
    allocations += g_allocations.load() - before;
  }
  Report(state, 500, allocations);
}
BENCHMARK(BM_LeaderboardUpload100k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
