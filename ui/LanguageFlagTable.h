#pragma once
// The flag of each interface language, in the order the language selector cycles through them.
// Data asset ("Flags"): {"type": "LanguageFlagTable", "fields": {"entries": [
//   {"label": "English", "language": 10, "flag": {"asset": "ui/flags/en.asset"}}]}}
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"
#include "ui/GameLanguage.h"

namespace game {

struct LanguageFlagEntry {
  std::string label;  // shown in the inspector list: the language's display name
  GameLanguage language = GameLanguage::English;
  engine::Ref<engine::Sprite> flag;
  void Serialize(engine::Archive& a);
};

class LanguageFlagTable : public engine::ScriptableObject {
 public:
  static constexpr const char* kDefaultFileName = "Flags";

  // Language to flag, in the entries' order (the languages of the entries are distinct).
  std::vector<std::pair<GameLanguage, engine::Sprite*>> ToDictionary() const;
  // Every entry's label becomes its language's display name.
  void OnValidate() override;

  std::vector<LanguageFlagEntry> entries;
  void Serialize(engine::Archive& a) override;
};

}  // namespace game
