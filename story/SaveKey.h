#pragma once
// Keys of the save store. A member's name is its player-preference key: the names are the save format.
#include <array>
#include <string>
#include <optional>
#include <string_view>
#include <utility>

namespace game {

enum class SaveKey : int {
  SaveGame = 2,
  UserSettings = 3,
  Match3IntroSeen = 8,
  UpgradeRecords = 9,
  TutorialHint0 = 11,
  TutorialHint1 = 12,
  TutorialHint2 = 13,
  TutorialHint3 = 14,
  TutorialHint4 = 15,
  TutorialHint6 = 16,
  TutorialHint5 = 17,
  TutorialHint7 = 18,
  TutorialHint8 = 19,
  TutorialHint9 = 20,
  TutorialHint10 = 21,
  AppVersion = 22,
  OnceMessage18 = 23,
  NoStorage = 24,  // never stored: marks "no storage" for message handlers
  TutorialHint12 = 25,
  AnalyticsConsent = 26,
};

// Every member with its name, in value order.
inline constexpr std::array<std::pair<SaveKey, std::string_view>, 20> kSaveKeys{{
    {SaveKey::SaveGame, "SaveGame"},
    {SaveKey::UserSettings, "UserSettings"},
    {SaveKey::Match3IntroSeen, "Match3IntroSeen"},
    {SaveKey::UpgradeRecords, "UpgradeRecords"},
    {SaveKey::TutorialHint0, "TutorialHint0"},
    {SaveKey::TutorialHint1, "TutorialHint1"},
    {SaveKey::TutorialHint2, "TutorialHint2"},
    {SaveKey::TutorialHint3, "TutorialHint3"},
    {SaveKey::TutorialHint4, "TutorialHint4"},
    {SaveKey::TutorialHint6, "TutorialHint6"},
    {SaveKey::TutorialHint5, "TutorialHint5"},
    {SaveKey::TutorialHint7, "TutorialHint7"},
    {SaveKey::TutorialHint8, "TutorialHint8"},
    {SaveKey::TutorialHint9, "TutorialHint9"},
    {SaveKey::TutorialHint10, "TutorialHint10"},
    {SaveKey::AppVersion, "AppVersion"},
    {SaveKey::OnceMessage18, "OnceMessage18"},
    {SaveKey::NoStorage, "NoStorage"},
    {SaveKey::TutorialHint12, "TutorialHint12"},
    {SaveKey::AnalyticsConsent, "AnalyticsConsent"},
}};

// The preference key of a member; a value that names no member gives its number, as the engine's
// enumeration-to-text does.
inline std::string SaveKeyName(SaveKey key) {
  for (const auto& [k, name] : kSaveKeys)
    if (k == key) return std::string(name);
  return std::to_string(static_cast<int>(key));
}

inline std::optional<SaveKey> ParseSaveKey(std::string_view name) {
  for (const auto& [k, n] : kSaveKeys)
    if (n == name) return k;
  return std::nullopt;
}

}  // namespace game
