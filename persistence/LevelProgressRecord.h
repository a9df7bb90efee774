#pragma once
// The progress at the start of one level: level number, total score, counters and the inventory
// the previous level ended with.
#include <cstdint>
#include <optional>

#include "engine/core/Archive.h"
#include "persistence/OptionalField.h"
#include "persistence/ProgressCounters.h"
#include "world/items/SavedItemState.h"

namespace game {

class LevelProgressRecord {
 public:
  int32_t Level = 1;
  int32_t Score = 0;  // the value uploaded to the leaderboard
  ProgressCounters Counters;
  std::optional<SavedItemState> Inventory;  // absent in a new game

  LevelProgressRecord() = default;
  // Level 1, score 0, the counters' threshold given (a threshold below 1 is refused: 1000), no inventory.
  explicit LevelProgressRecord(int firstThreshold);
  // Deep copies: a copy shares nothing with its source.
  LevelProgressRecord(const LevelProgressRecord&) = default;
  LevelProgressRecord& operator=(const LevelProgressRecord&) = default;
  LevelProgressRecord(LevelProgressRecord&&) = default;
  LevelProgressRecord& operator=(LevelProgressRecord&&) = default;

  // A new copy of the inventory, or nothing.
  std::optional<SavedItemState> GetInventorySnapshot() const { return Inventory; }

  void Serialize(engine::Archive& a);
  bool operator==(const LevelProgressRecord&) const = default;
};

}  // namespace game
