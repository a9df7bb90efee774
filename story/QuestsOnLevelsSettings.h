#pragma once
// Which quests each level builds ("QuestsOnLevelsSettings", loaded with the quest director): a
// master switch and, per level scene, the ordered quest definitions.
// {"type": "QuestsOnLevelsSettings", "fields": {"Enabled": true, "Levels": [{"SceneId": 4,
//   "Quests": [{"Definition": {"asset": "quests/Level_1/TakeTheKey.asset"}}]}]}}
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Ref.h"
#include "story/QuestDefinition.h"

namespace engine {
class Archive;
}

namespace game {

class ILevelQuestItem {
 public:
  virtual ~ILevelQuestItem() = default;
  // Null when the item names no definition (an authoring fault the build reports).
  virtual const QuestDefinition* Definition() const = 0;
};

struct LevelQuestItem : ILevelQuestItem {
  static constexpr std::string_view kNoDefinitionLabel = "No quest definition";

  std::string Label;  // inspector caption only
  engine::Ref<QuestDefinition> Definition_;

  const QuestDefinition* Definition() const override { return Definition_.get(); }
  // Label = the definition's description, or the fixed text without a definition.
  void RefreshLabel();
  void Serialize(engine::Archive& a);
};

class ILevelQuestsEntry {
 public:
  virtual ~ILevelQuestsEntry() = default;
  virtual std::vector<const ILevelQuestItem*> Quests() const = 0;
  // The level of SceneId, 0 when the scene id names no level.
  virtual int LevelNumber() const = 0;
  virtual bool Enabled() const = 0;
};

struct LevelQuestsEntry : ILevelQuestsEntry {
  // {0} level, {1} number of quest items, {2} enabled.
  static constexpr std::string_view kLabelFormat = "Level {0}: {1} quests, enabled {2}";
  static constexpr std::string_view kNoLevelLabel = "No level";

  std::string Label;  // inspector caption only
  bool Enabled_ = true;
  int SceneId = 4;
  std::vector<LevelQuestItem> Items;

  std::vector<const ILevelQuestItem*> Quests() const override;
  int LevelNumber() const override;
  bool Enabled() const override { return Enabled_; }
  // Rewrites this entry's caption and its items' captions.
  void RefreshLabel();
  void Serialize(engine::Archive& a);
};

class QuestsOnLevelsSettings : public engine::ScriptableObject {
 public:
  static constexpr std::string_view kMenuPath =
      "Quillstone Entertainment/ScriptableObjects/JournalQuests/Quests on levels settings";
  static constexpr std::string_view kDefaultFileName = "QuestsOnLevelsSettings";

  bool Enabled = false;  // the master switch of the quest system
  std::vector<LevelQuestsEntry> Levels;

  void RefreshLabels();
  void Serialize(engine::Archive& a) override;
  void OnValidate() override { RefreshLabels(); }
};

}  // namespace game
