/*
 * Maps a message id to its level and, at Start, asks the message service to say it if that is the
 * current level.
 */
#include "story/LevelConditionalSwitch.h"

#include "core/InGameMessageService.h"
#include "core/LevelUtility.h"
#include "core/ServiceLocator.h"
#include "engine/core/Archive.h"

namespace game {

int LevelConditionalSwitch::LevelOf(int messageId) {
  switch (messageId) {
    case 21: return 4;
    case 24: return 8;
    case 27: return 12;
    case 29: return 14;
    case 32: return 16;
    default: return 0;
  }
}

bool LevelConditionalSwitch::IsForCurrentLevel() const {
  const int level = LevelOf(MessageId);
  // The zero test keeps an unmapped message silent even if the current level number is 0.
  return level != 0 && level == LevelUtility::CurrentLevelNumber();
}

void LevelConditionalSwitch::Start() {
  if (!IsForCurrentLevel()) return;
  // Without a registered service the message is skipped.
  if (InGameMessageService* messages = ServiceLocator<InGameMessageService>::Get()) messages->Say(MessageId);
}

void LevelConditionalSwitch::Serialize(engine::Archive& a) { a("MessageId", MessageId); }

}  // namespace game
