#pragma once
// One quest as designers author it ("QuestSettings_Level_" assets): its translated name and the
// arguments of that name, whether the level exit waits for it, and the short class name of its
// logic. {"type": "QuestDefinition", "fields": {"TranslateKey": "quest_level1_key", "Arguments": ["Key"],
//   "IsRequired": true, "ClassName": "TakeTheKey"}}
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"

namespace engine {
class Archive;
}

namespace game {

class QuestDefinition : public engine::ScriptableObject {
 public:
  static constexpr std::string_view kMenuPath = "Quillstone Entertainment/ScriptableObjects/JournalQuests/Quest settings";
  static constexpr std::string_view kDefaultFileName = "QuestSettings_Level_";
  // The full class name: prefix, level number, short class name ("Quillstone.Quests.Level1.TakeTheKey").
  static constexpr std::string_view kClassPrefix = "Quillstone.Quests";
  static constexpr std::string_view kClassNameFormat = "{0}.Level{1}.{2}";

  std::string TranslateKey;             // translate key of quest name
  std::vector<std::string> Arguments;   // arguments for quest
  bool IsRequired = false;              // is quest required to finish level
  bool IsMain = false;                  // is the main (global) quest for a few levels?
  bool HideAtStart = false;             // hide quest at start if will be activated a bit later
  std::string Description;              // description for game designer
  std::string ClassName;                // class name for quest

  // The name the registry of quest classes knows this quest's class by, on that level.
  std::string GetClassName(int level) const;

  void Serialize(engine::Archive& a) override;
};

}  // namespace game
