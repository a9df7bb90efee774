/*
 * Joins a level's puzzles with its reward rows to produce the round records the minigame plays.
 * Rewards are first indexed by kind, then each puzzle looks up its own kind in that index. Bad
 * configuration is logged, not thrown: a duplicate reward kind yields no rounds at all, while a
 * puzzle without a reward costs only itself.
 */
#include "match3/Match3LevelSettings.h"

#include <fmt/format.h>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace game {

std::optional<Match3LevelSettings::RewardLookup> Match3LevelSettings::BuildRewardLookup() const {
  RewardLookup lookup;
  for (const Match3RewardEntry& row : rewards) {
    // emplace leaves an existing key alone and reports false, which is how a repeated kind is
    // detected.
    if (!lookup.emplace(row.kind, row).second) {
      engine::Debug::LogError(fmt::format("Match3LevelSettings '{}' (level {}): reward kind {} is listed twice", name(),
                                          level, engine::EnumToString(row.kind)));
      return std::nullopt;
    }
  }
  return lookup;
}

std::vector<Match3RoundSettings> Match3LevelSettings::BuildRounds() const {
  std::vector<Match3RoundSettings> rounds;
  const std::optional<RewardLookup> lookup = BuildRewardLookup();
  if (!lookup) return rounds;
  rounds.reserve(puzzles.size());
  for (const Match3PuzzleSettings& entry : puzzles) {
    auto row = lookup->find(static_cast<Match3RewardKind>(entry.kind));
    // With puzzles of kinds 1, 2, 1 and a reward row only for kind 1, the result holds two rounds,
    // so round indices need not match puzzle indices.
    if (row == lookup->end()) {
      engine::Debug::LogWarning(fmt::format("Match3LevelSettings '{}' (level {}): puzzle '{}' of kind {} has no reward row; skipped",
                                            name(), level, entry.messageKey, entry.kind));
      continue;
    }
    rounds.emplace_back(entry, row->second);
  }
  return rounds;
}

void Match3LevelSettings::RefreshLabels() {
  for (Match3PuzzleSettings& entry : puzzles) entry.RefreshLabel();
  for (Match3RewardEntry& row : rewards) row.RefreshLabel();
}

void Match3LevelSettings::Serialize(engine::Archive& a) {
  a("level", level);
  a("rewards", rewards);
  a("puzzles", puzzles);
}

}  // namespace game
