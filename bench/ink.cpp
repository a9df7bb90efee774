// The ink runner playing the longest fixture story (a branching harbour dialog with tags, variables
// and a hub it loops back to) under its scripted choices, from a reset each play, as the dialog screen
// plays a level's conversation. Goal: at least 10 times the reference runtime's lines per second on
// the same compiled story, which scripts/ink-fixtures prints (about 11,000 lines/s on the shared
// build machine when this was written, so the goal is 110,000 lines/s); allocations per Continue are
// counted, the goal being those of the returned text and tags only.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AllocationCounter.h"
#include "engine/ink/Story.h"
#include "engine/ink/tests/InkTranscript.h"

namespace {

namespace fs = std::filesystem;

constexpr double kReferenceLinesPerSecond = 11000;
constexpr double kGoalLinesPerSecond = 10 * kReferenceLinesPerSecond;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The fixture with the largest ink source, as the reference script picks it.
fs::path LongestFixture() {
  fs::path best;
  uintmax_t size = 0;
  for (const auto& e : fs::directory_iterator(INK_FIXTURES_DIR)) {
    if (e.path().extension() != ".ink" || e.file_size() <= size) continue;
    size = e.file_size();
    best = e.path();
  }
  return best;
}

void BM_InkPlayLongestFixture(benchmark::State& state) {
  const fs::path ink = LongestFixture();
  const std::string source = ReadFile(ink);
  fs::path json = ink;
  json.replace_extension(".json");
  engine::ink::Story story(ReadFile(json));
  if (!story.loaded()) {
    state.SkipWithError("the fixture did not load");
    return;
  }
  const auto picks = engine::ink::testing::HeaderNumbers(source, "choices");
  const auto seed = engine::ink::testing::HeaderNumbers(source, "seed");
  long long lines = 0, continueAllocs = 0, textBytes = 0;
  for (auto _ : state) {
    story.ResetState();
    story.SetStorySeed(seed.empty() ? 0 : seed[0]);
    size_t taken = 0;
    for (;;) {
      while (story.canContinue()) {
        const long long before = g_allocations.load(std::memory_order_relaxed);
        std::string line = story.Continue();
        continueAllocs += g_allocations.load(std::memory_order_relaxed) - before;
        textBytes += static_cast<long long>(line.size());
        benchmark::DoNotOptimize(line);
        ++lines;
      }
      if (story.currentChoices().empty() || taken >= picks.size()) break;
      story.ChooseChoiceIndex(picks[taken++]);
    }
    if (story.hasError()) {
      state.SkipWithError("the story failed");
      return;
    }
  }
  state.SetItemsProcessed(lines);
  state.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
  state.counters["goal_lines_per_s"] = kGoalLinesPerSecond;
  state.counters["reference_lines_per_s"] = kReferenceLinesPerSecond;
  state.counters["allocs_per_continue"] = lines ? static_cast<double>(continueAllocs) / static_cast<double>(lines) : 0;
  state.counters["text_bytes_per_line"] = lines ? static_cast<double>(textBytes) / static_cast<double>(lines) : 0;
  state.SetLabel(ink.filename().string());
}
BENCHMARK(BM_InkPlayLongestFixture)->Unit(benchmark::kMicrosecond);

// Loading the same story from its compiled JSON, as a dialog start does.
void BM_InkLoadLongestFixture(benchmark::State& state) {
  fs::path json = LongestFixture();
  json.replace_extension(".json");
  const std::string text = ReadFile(json);
  for (auto _ : state) {
    engine::ink::Story story(text);
    benchmark::DoNotOptimize(story.canContinue());
  }
}
BENCHMARK(BM_InkLoadLongestFixture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
