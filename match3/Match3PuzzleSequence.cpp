/*
 * Draws a level's puzzles once and files each under the spawn request that will show it. The
 * constructor starts GenerateAsync without waiting for it, and both sides share one State.
 * GetPuzzle only reads that state's map, so it answers none while the count is still pending.
 */
#include "match3/Match3PuzzleSequence.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "core/CollectionExtensions.h"
#include "engine/core/Debug.h"
#include "engine/math/Random.h"

namespace game {
namespace {

// 0 for kind 3, 1 for kind 1, 2 for kind 2, 3 for every other kind.
int KindRank(int kind) {
  switch (kind) {
    case 3: return 0;
    case 1: return 1;
    case 2: return 2;
    default: return 3;
  }
}

}  // namespace

Match3PuzzleSequence::Match3PuzzleSequence(Match3LevelSettings* levelSettings, CountQuery countQuery)
    : state_(std::make_shared<State>()) {
  state_->levelSettings = levelSettings;
  engine::Forget(GenerateAsync(state_, std::move(countQuery)));
}

std::optional<Match3RoundSettings> Match3PuzzleSequence::GetPuzzle(int n) const {
  auto it = state_->puzzlesByNumber.find(n);
  if (it == state_->puzzlesByNumber.end()) return std::nullopt;
  return it->second;
}

engine::Task<> Match3PuzzleSequence::GenerateAsync(std::shared_ptr<State> state, CountQuery countQuery) {
  int n = 0;
  if (countQuery) {
    bool counted = false;
    try {
      n = co_await countQuery();
      counted = true;
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("Match3PuzzleSequence: the count query failed (") + e.what() +
                              "); the level shows no message box");
    }
    // Leaves the map empty and generated false, so each later request answers none.
    if (!counted) co_return;
  }
  state->spawnCount = n;
  Match3LevelSettings* settings = state->levelSettings.get();
  std::vector<Match3RoundSettings> puzzles = settings ? settings->BuildRounds() : std::vector<Match3RoundSettings>{};
  CollectionExtensions::Shuffle(&puzzles);
  // A stable sort keeps the shuffled order within a rank. Ranks 0 and 1 are the required kinds, so
  // the first entries hold every required puzzle and any cut falls on the others first.
  std::stable_sort(puzzles.begin(), puzzles.end(), [](const Match3RoundSettings& a, const Match3RoundSettings& b) {
    return KindRank(a.kind()) < KindRank(b.kind());
  });
  const int count = static_cast<int>(puzzles.size());
  const int required = static_cast<int>(std::count_if(puzzles.begin(), puzzles.end(), [](const Match3RoundSettings& p) {
    return p.kind() == 1 || p.kind() == 3;
  }));
  // The upper bound is exclusive, hence the + 1. With 5 puzzles, 2 of them required, extra is 0 to
  // 3 and selected 2 to 5.
  const int extra = engine::Random::Range(0, count - required + 1);
  const int selected = required + extra;

  std::vector<std::pair<int, int>> keyed;  // (key, number)
  keyed.reserve(static_cast<size_t>(std::max(n, 0)));
  // Sorting by random keys shuffles the request numbers; equal keys leave the lower number first.
  // With n = 3 and keys 2, 0, 2 the order is 2, 1, 3, so puzzles[0] appears at request 2 and
  // puzzles[1] at request 1.
  for (int number = 1; number <= n; ++number) keyed.emplace_back(engine::Random::Range(0, n), number);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const int kept = std::min(selected, static_cast<int>(keyed.size()));
  for (int i = 0; i < selected && i < kept; ++i)
    state->puzzlesByNumber.insert_or_assign(keyed[static_cast<size_t>(i)].second, puzzles[static_cast<size_t>(i)]);
  state->generated = true;
  engine::Debug::Log("match3: " + std::to_string(state->puzzlesByNumber.size()) + " of " + std::to_string(count) +
                     " puzzles drawn over " + std::to_string(n) + " spawn requests");
}

}  // namespace game
