#pragma once
// The one persistence interface: text values by save key, records as engine JSON.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/JsonUtility.h"
#include "story/SaveKey.h"

namespace game {

class ISaveStore {
 public:
  virtual ~ISaveStore() = default;

  // 1. Queued: the write happens at the main-thread dispatcher's next drain.
  virtual void SetString(SaveKey key, std::string value, bool encrypt = false) = 0;
  // 2. The record's JSON text, then SetString; an absent record stores empty text.
  template <class T>
  void Save(SaveKey key, const T* record, bool encrypt = false) {
    SetString(key, record ? engine::JsonUtility::ToJson(*record) : std::string(), encrypt);
  }
  template <class T>
  void Save(SaveKey key, const T& record, bool encrypt = false) {
    Save(key, &record, encrypt);
  }
  // 3. The stored text converted to T (numbers, booleans, text); nothing when absent or not convertible.
  template <class T>
  std::optional<T> GetValue(SaveKey key, bool decrypt = false);
  // 4. The stored record; nothing when absent or when the text is not a record of that type.
  template <class T>
  std::optional<T> Load(SaveKey key, bool decrypt = false) {
    std::optional<std::string> text = GetString(key, decrypt);
    if (!text) return std::nullopt;
    return LoadRecord<T>(key, *text);
  }
  // 5. At once; missing or empty text gives nothing.
  virtual std::optional<std::string> GetString(SaveKey key, bool decrypt = false) = 0;
  // 6. Writes the player preferences to disk at once.
  virtual void Flush() = 0;
  // 7. At once.
  virtual void DeleteKey(SaveKey key) = 0;
  // 8. Without a keep list every entry goes; with one, every save key not in it.
  virtual void DeleteAll(const std::vector<SaveKey>* keep) = 0;
  void DeleteAll() { DeleteAll(nullptr); }
  void DeleteAll(const std::vector<SaveKey>& keep) { DeleteAll(&keep); }

 protected:
  // A text that is not a record of the type is logged and read as absent.
  template <class T>
  static std::optional<T> LoadRecord(SaveKey key, const std::string& text);
};

}  // namespace game
