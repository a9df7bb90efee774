/*
 * Freezes a puzzle entry and its reward into one value, and translates the message only when
 * asked.
 */
#include "match3/Match3RoundSettings.h"

#include "core/LocalizationAccess.h"

namespace game {

// The reward is computed here once: 3 x 1.5 is 4.5, stored as 4. The message stays a key until
// GetMessageText looks it up.
Match3RoundSettings::Match3RoundSettings(const Match3PuzzleSettings& entry, const Match3RewardEntry& reward)
    : kind_(entry.kind),
      puzzlesToSolve_(entry.puzzlesToSolve),
      rotationInterval_(entry.rotationInterval),
      timeLimit_(entry.timeLimit),
      rewardAmount_(reward.Amount()),
      glyphPoolSize_(entry.glyphPoolSize),
      secondGroupChance_(entry.secondGroupChance),
      messageKey_(entry.messageKey) {}

std::string Match3RoundSettings::GetMessageText() const {
  LocalizationService* localization = LocalizationAccess::Get();
  return localization ? localization->Translate(messageKey_) : messageKey_;
}

}  // namespace game
