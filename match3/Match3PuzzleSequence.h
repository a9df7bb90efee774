#pragma once
// Which puzzles a level shows and at which spawn request each appears. Generation runs once, when the
// sequence is made: N = the count query's answer (the level's monsters); the puzzles with a reward row
// are shuffled and ordered stably by kind (3, 1, 2, then the rest); every required puzzle (kinds 1
// and 3) and a random number of the others are selected; the numbers 1..N are drawn in random order
// and the selected puzzles take the first of them in turn. The n-th spawn request shows the puzzle
// that drew n; a number that drew nothing spawns no box; with N below the selection the surplus
// puzzles never appear. Until the count is in, every request answers none.
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "match3/Match3LevelSettings.h"
#include "match3/Match3RoundSettings.h"

namespace game {

class Match3PuzzleSequence {
 public:
  // The count the numbers are drawn over.
  using CountQuery = std::function<engine::Task<int>()>;

  // Starts the generation at once (not awaited).
  Match3PuzzleSequence(Match3LevelSettings* levelSettings, CountQuery countQuery);
  Match3PuzzleSequence(const Match3PuzzleSequence&) = delete;
  Match3PuzzleSequence& operator=(const Match3PuzzleSequence&) = delete;

  // The puzzle stored under that spawn number; none before the generation finished.
  std::optional<Match3RoundSettings> GetPuzzle(int n) const;

  bool generated() const { return state_->generated; }
  int spawnCount() const { return state_->spawnCount; }
  // Spawn number → puzzle, in number order.
  const std::map<int, Match3RoundSettings>& puzzlesByNumber() const { return state_->puzzlesByNumber; }

 private:
  struct State {
    engine::Ref<Match3LevelSettings> levelSettings;
    int spawnCount = 0;
    std::map<int, Match3RoundSettings> puzzlesByNumber;
    bool generated = false;
  };
  // Runs on the shared state, so a sequence dropped mid-wait leaves nothing dangling.
  static engine::Task<> GenerateAsync(std::shared_ptr<State> state, CountQuery countQuery);

  std::shared_ptr<State> state_;
};

}  // namespace game
