/*
 * Finds a level's settings by comparing the level field of each entry, so an entry's position in
 * the list need not match its level number.
 */
#include "match3/Match3SettingsManager.h"

#include "engine/core/Archive.h"

namespace game {

Match3LevelSettings* Match3SettingsManager::GetForLevel(int level) const {
  for (const engine::Ref<Match3LevelSettings>& entry : levels) {
    Match3LevelSettings* settings = entry.get();
    if (settings && settings->level == level) return settings;
  }
  return nullptr;
}

void Match3SettingsManager::Serialize(engine::Archive& a) { a("levels", levels); }

}  // namespace game
