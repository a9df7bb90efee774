#pragma once
// Which level is loaded, its chapter, the localized level and chapter titles, and the listed levels.
#include <array>
#include <string>
#include <string_view>

#include "core/SceneId.h"
#include "engine/core/Task.h"

namespace game {

class LevelUtility {
 public:
  // Level scene names (and the level members of SceneId) are this prefix followed by the level number.
  static constexpr std::string_view kLevelPrefix = "Level_";
  // Translation keys of the titles; {0} is the level or the chapter number.
  static constexpr std::string_view kLevelTitleKey = "level_title_{0}";
  static constexpr std::string_view kChapterTitleKey = "chapter_title_{0}";
  // Levels several features treat specially (music, camera focus, the pause screen).
  static constexpr std::array<int, 4> kListedLevels = {20, 30, 35, 38};

  // Level number of the active scene, parsed from its name; 0 when the name carries none.
  static int CurrentLevelNumber();
  // The level number of a scene id's member name; false (and 0) for scene id 2 and for ids whose name
  // carries no number or that name no member.
  static bool TryGetLevelNumber(int sceneId, int& level);
  static bool TryGetLevelNumber(SceneId sceneId, int& level) { return TryGetLevelNumber(static_cast<int>(sceneId), level); }
  // Every occurrence of the prefix removed, the rest parsed as a whole number (surrounding white space
  // and a leading sign allowed). False and 0 when it does not parse or does not fit an int.
  static bool TryParseLevelNumber(std::string_view sceneName, int& level);

  // Up to 20: 1, 21 to 30: 2, 31 to 35: 3, 36 and 37: 4, 38 and above: 5.
  static int ChapterOfLevel(int level);
  static int CurrentChapter();
  static bool IsCurrentLevelListed();
  // Position of the current level in the listed levels, -1 when absent.
  static int IndexOfCurrentLevel();
  static std::string ActiveSceneName();

  // Localized titles. With no localization service the error is logged and the text is empty.
  static engine::Task<std::string> GetLevelTextAsync(int level);
  static engine::Task<std::string> GetChapterTextAsync(int level);
  // The chapter title of the level that follows.
  static engine::Task<std::string> GetNextChapterTextAsync(int level);

 private:
  static engine::Task<std::string> TranslateAsync(std::string key);
};

}  // namespace game
