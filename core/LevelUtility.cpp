/*
 * Derives level facts from scene names. The active scene's name, or a scene id's enum name, is
 * stripped of the level prefix and parsed as an int; chapter and listed position are computed from
 * that number. The title methods build a translation key from the level or chapter and pass it to
 * one shared coroutine that asks the localization service. Nothing is cached, so each call reads
 * the active scene afresh.
 */
#include "core/LevelUtility.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/LocalizationAccess.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StringFormat.h"

namespace game {

namespace {

bool IsNumberWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Scans once from left to right and does not search the joined result again. The part must not be
// empty, or the loop would never advance.
std::string RemoveAll(std::string_view text, std::string_view part) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const size_t at = text.find(part);
    if (at == std::string_view::npos) {
      out.append(text);
      break;
    }
    out.append(text.substr(0, at));
    text.remove_prefix(at + part.size());
  }
  return out;
}

// Whole number with optional surrounding white space and one leading sign; must fit an int.
bool ParseInteger(std::string_view s, int& value) {
  while (!s.empty() && IsNumberWhiteSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsNumberWhiteSpace(s.back())) s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Blank text or a lone sign ends up here.
  if (s.empty()) return false;
  std::int64_t magnitude = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    // Lets 2147483648 through because it is the magnitude of INT_MIN; stopping here also keeps
    // long digit strings from overflowing the 64-bit sum.
    if (magnitude > static_cast<std::int64_t>(INT_MAX) + 1) return false;
  }
  const std::int64_t signedValue = negative ? -magnitude : magnitude;
  // Settles the one value left open above: -2147483648 fits, +2147483648 does not.
  if (signedValue > INT_MAX || signedValue < INT_MIN) return false;
  value = static_cast<int>(signedValue);
  return true;
}

}  // namespace

bool LevelUtility::TryParseLevelNumber(std::string_view sceneName, int& level) {
  level = 0;
  int parsed = 0;
  // "Level_12" leaves "12" and gives 12; a bare "12" parses too, since the prefix is not required.
  if (!ParseInteger(RemoveAll(sceneName, kLevelPrefix), parsed)) return false;
  level = parsed;
  return true;
}

int LevelUtility::CurrentLevelNumber() {
  int level = 0;
  // The result can be ignored because a failed parse leaves level at 0.
  TryParseLevelNumber(ActiveSceneName(), level);
  return level;
}

bool LevelUtility::TryGetLevelNumber(int sceneId, int& level) {
  level = 0;
  if (sceneId == static_cast<int>(SceneId::Prologue)) return false;
  const std::string_view name = engine::EnumName(static_cast<SceneId>(sceneId));
  if (name.empty()) return false;
  return TryParseLevelNumber(name, level);
}

int LevelUtility::ChapterOfLevel(int level) {
  // Has no lower bound, so level 0, a scene without a number, counts as chapter 1.
  if (level <= 20) return 1;
  if (level <= 30) return 2;
  if (level <= 35) return 3;
  if (level <= 37) return 4;
  return 5;
}

int LevelUtility::CurrentChapter() { return ChapterOfLevel(CurrentLevelNumber()); }

bool LevelUtility::IsCurrentLevelListed() { return IndexOfCurrentLevel() >= 0; }

int LevelUtility::IndexOfCurrentLevel() {
  const int level = CurrentLevelNumber();
  const auto it = std::find(kListedLevels.begin(), kListedLevels.end(), level);
  return it == kListedLevels.end() ? -1 : static_cast<int>(it - kListedLevels.begin());
}

std::string LevelUtility::ActiveSceneName() { return engine::SceneManager::GetActiveScene().name(); }

engine::Task<std::string> LevelUtility::GetLevelTextAsync(int level) {
  return TranslateAsync(engine::StringFormat(kLevelTitleKey, level));
}

engine::Task<std::string> LevelUtility::GetChapterTextAsync(int level) {
  return TranslateAsync(engine::StringFormat(kChapterTitleKey, ChapterOfLevel(level)));
}

engine::Task<std::string> LevelUtility::GetNextChapterTextAsync(int level) {
  // Level 20 asks for level 21 and so gets chapter 2; INT_MAX stays as it is because adding 1
  // would overflow.
  return GetChapterTextAsync(level == INT_MAX ? level : level + 1);
}

// Takes the key by value so the coroutine owns it while suspended.
engine::Task<std::string> LevelUtility::TranslateAsync(std::string key) {
  LocalizationService* localization = LocalizationAccess::Get();
  if (!localization) {
    engine::Debug::LogError("LevelUtility: no localization service to translate '" + key + "'");
    co_return std::string();
  }
  co_return co_await localization->GetStringAsync(std::move(key));
}

}  // namespace game
