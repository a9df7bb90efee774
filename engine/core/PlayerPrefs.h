#pragma once
// Small typed key/value settings kept in "<persistentDataPath>/prefs.json".
// Loaded on first use; changes stay in memory until Save(). Thread-safe.
// Getting a key stored with another type returns the default. A file that cannot be read or
// parsed is moved aside ("prefs.json.corrupt-<time>"), logged, and the prefs start empty.

#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
 public:
  // Keys and string values must be valid UTF-8; anything else is refused with an error.
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.f);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes the file atomically when something changed. False (logged) when the write failed;
  // the changes stay pending for the next Save.
  static bool Save();
  // Save on a background thread; returns at once. Saves land in order: Save and Reload first
  // finish or take over one asked for here. A failure is logged and the changes stay pending.
  static void SaveInBackground();
  // The file of the current data folder.
  static std::string FilePath();
  // Forgets the in-memory state, unsaved changes included (a save asked for in the background is
  // done first); the next use reads the file again.
  static void Reload();
};

}  // namespace engine
