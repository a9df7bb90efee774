/*
 * Keeps the per-level quest configuration in step with its captions and its serialized form.
 * Validation calls RefreshLabels, which passes from the settings to each level entry and on to its
 * items, rebuilding captions from scene ids and definitions. Level numbers are looked up from
 * SceneId on each call, not stored.
 */
#include "story/QuestsOnLevelsSettings.h"

#include "core/LevelUtility.h"
#include "engine/core/Archive.h"
#include "engine/core/StringFormat.h"

namespace game {

void LevelQuestItem::RefreshLabel() {
  const QuestDefinition* d = Definition_.get();
  Label = d ? d->Description : std::string(kNoDefinitionLabel);
}

void LevelQuestItem::Serialize(engine::Archive& a) {
  a("Label", Label);
  a("Definition", Definition_);
}

// The pointers aim into Items, so they are valid only until that vector reallocates or the entry
// is destroyed.
std::vector<const ILevelQuestItem*> LevelQuestsEntry::Quests() const {
  std::vector<const ILevelQuestItem*> items;
  items.reserve(Items.size());
  for (const LevelQuestItem& item : Items) items.push_back(&item);
  return items;
}

int LevelQuestsEntry::LevelNumber() const {
  int level = 0;
  return LevelUtility::TryGetLevelNumber(SceneId, level) ? level : 0;
}

void LevelQuestsEntry::RefreshLabel() {
  int level = 0;
  Label = LevelUtility::TryGetLevelNumber(SceneId, level)
              ? engine::StringFormat(kLabelFormat, level, static_cast<int>(Items.size()), Enabled_)
              : std::string(kNoLevelLabel);
  for (LevelQuestItem& item : Items) item.RefreshLabel();
}

void LevelQuestsEntry::Serialize(engine::Archive& a) {
  a("Label", Label);
  a("Enabled", Enabled_);
  a("SceneId", SceneId);
  a("Quests", Items);
}

void QuestsOnLevelsSettings::RefreshLabels() {
  for (LevelQuestsEntry& entry : Levels) entry.RefreshLabel();
}

void QuestsOnLevelsSettings::Serialize(engine::Archive& a) {
  a("Enabled", Enabled);
  a("Levels", Levels);
}

}  // namespace game
