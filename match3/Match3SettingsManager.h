#pragma once
// The minigame settings of every level (data asset "Match3SettingsManager"): an ordered list of
// per-level assets, and the key of the message box prefab.
// {"type": "Match3SettingsManager", "fields": {"levels": [{"asset": "match3/Match3SettingsForLevel_1.asset"}]}}
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Ref.h"
#include "match3/Match3LevelSettings.h"

namespace game {

class Match3SettingsManager : public engine::ScriptableObject {
 public:
  static constexpr std::string_view kDefaultFileName = "Match3SettingsManager";
  // Addressables key of the message box prefab.
  static constexpr std::string_view MessageBoxKey = "Match3MessageBox";

  std::vector<engine::Ref<Match3LevelSettings>> levels;

  // The first asset in list order configuring that level; null when none does (no minigame there).
  // Missing entries of the list are passed over.
  Match3LevelSettings* GetForLevel(int level) const;

  void Serialize(engine::Archive& a) override;
};

}  // namespace game
