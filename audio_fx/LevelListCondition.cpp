/*
 * Looks the current level number up in the referenced asset by linear search, so the list needs no
 * order and duplicates do no harm; an empty list gives false without an error.
 */
#include "audio_fx/LevelListCondition.h"

#include <algorithm>

#include "core/LevelUtility.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace game {

void LevelListCondition::Serialize(engine::Archive& a) { a("levels", levels); }

bool LevelListCondition::IsCurrentLevelListed() const {
  if (!levels) {
    engine::Debug::LogError("LevelListCondition: no level list on '" + name() + "'");
    return false;
  }
  const int level = LevelUtility::CurrentLevelNumber();
  const std::vector<int>& list = levels->levels;
  return std::find(list.begin(), list.end(), level) != list.end();
}

}  // namespace game
