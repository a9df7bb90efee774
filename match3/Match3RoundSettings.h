#pragma once
// One puzzle as the minigame plays it: built once from a puzzle entry and its reward row, read-only
// afterwards, so later edits of the assets leave it unchanged.
#include <string>

#include "match3/Match3PuzzleSettings.h"
#include "match3/Match3RewardEntry.h"

namespace game {

class Match3RoundSettings {
 public:
  // Copies the entry's fields; the reward amount is the row's Amount at this moment.
  Match3RoundSettings(const Match3PuzzleSettings& entry, const Match3RewardEntry& reward);

  int kind() const { return kind_; }
  int puzzlesToSolve() const { return puzzlesToSolve_; }
  int rotationInterval() const { return rotationInterval_; }
  int timeLimit() const { return timeLimit_; }
  int rewardAmount() const { return rewardAmount_; }
  int glyphPoolSize() const { return glyphPoolSize_; }
  float secondGroupChance() const { return secondGroupChance_; }
  const std::string& messageKey() const { return messageKey_; }

  // The translated message; the key itself without a translation or without a localization service.
  std::string GetMessageText() const;

 private:
  int kind_;
  int puzzlesToSolve_;
  int rotationInterval_;
  int timeLimit_;
  int rewardAmount_;
  int glyphPoolSize_;
  float secondGroupChance_;
  std::string messageKey_;
};

}  // namespace game
