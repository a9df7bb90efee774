#pragma once
// The minigame settings of one level (data asset "Match3SettingsForLevel_<n>"): its reward rows and
// its configured puzzles.
// {"type": "Match3LevelSettings", "fields": {"level": 1,
//   "rewards": [{"kind": 1, "count": 3, "factor": 1.5}], "puzzles": [{"kind": 1, "puzzlesToSolve": 2}]}}
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Assets.h"
#include "match3/Match3PuzzleSettings.h"
#include "match3/Match3RewardEntry.h"
#include "match3/Match3RoundSettings.h"

namespace game {

class Match3LevelSettings : public engine::ScriptableObject {
 public:
  static constexpr std::string_view kDefaultFileName = "Match3SettingsForLevel_";

  using RewardLookup = std::map<Match3RewardKind, Match3RewardEntry>;

  // Level number this asset configures.
  int level = 0;
  std::vector<Match3RewardEntry> rewards;
  std::vector<Match3PuzzleSettings> puzzles;

  // Reward rows by kind, in row order. Two rows of one kind are a configuration error: logged, nothing.
  std::optional<RewardLookup> BuildRewardLookup() const;
  // One record per puzzle entry in order; an entry whose kind has no reward row is skipped (logged),
  // and a level whose reward rows clash gets none.
  std::vector<Match3RoundSettings> BuildRounds() const;
  // Editor validation: every puzzle label in order, then every reward label.
  void RefreshLabels();

  void Serialize(engine::Archive& a) override;
  void OnValidate() override { RefreshLabels(); }
};

}  // namespace game
