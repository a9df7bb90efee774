#pragma once
// The one persistence interface: text values by save key, records as engine JSON.
#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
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
  // 4. The stored record; nothing when absent or when the text is not wholly a record of that type
  // (then logged and kept aside, see KeepAside).
  template <class T>
  std::optional<T> Load(SaveKey key, bool decrypt = false);
  // 5. At once; missing or empty text gives nothing.
  virtual std::optional<std::string> GetString(SaveKey key, bool decrypt = false) = 0;
  // 6. Writes the player preferences to disk at once.
  virtual void Flush() = 0;
  // Like Flush, but the file is written off the main thread; it lands before any later flush,
  // preferences reload or the application's end.
  virtual void FlushInBackground() { Flush(); }
  // 7. At once.
  virtual void DeleteKey(SaveKey key) = 0;
  // 8. Without a keep list every entry goes; with one, every save key not in it.
  virtual void DeleteAll(const std::vector<SaveKey>* keep) = 0;
  void DeleteAll() { DeleteAll(nullptr); }
  void DeleteAll(const std::vector<SaveKey>& keep) { DeleteAll(&keep); }

  // How far a stored record read.
  enum class RecordRead { Absent, Whole, Partly, Unreadable };
  // Reads the record stored under the key into `record` as far as it goes, logging nothing: members
  // that are missing keep their defaults; `problem` says what did not read (Partly, Unreadable).
  template <class T>
  RecordRead ReadRecord(SaveKey key, T& record, std::string& problem, bool decrypt = false);

  // Keeps the text stored under the key now where no later write reaches it, and logs an error that
  // names the problem and the copy; the same text is kept once. False when no copy could be made:
  // then the store refuses to write over that text. A store that keeps no copies refuses (logged).
  virtual bool KeepAside(SaveKey key, std::string_view problem) {
    engine::Debug::LogError("ISaveStore.KeepAside: the record stored under '" + SaveKeyName(key) + "' " +
                            std::string(problem) + "; this store keeps no copies");
    return false;
  }
};

namespace detail {

inline std::string_view TrimSavedText(std::string_view s) {
  constexpr std::string_view kSpace = " \t\n\r\v\f";
  const size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

inline std::string SavedTextExcerpt(std::string_view s) {
  return s.size() > 60 ? std::string(s.substr(0, 60)) + "..." : std::string(s);
}

// Text to T as the class library's general conversion does, with invariant digits: surrounding white
// space is ignored, numbers must be whole text and in range, booleans read "true"/"false" in any case
// and also the flag texts "1" and "0".
template <class T>
std::optional<T> ConvertSavedText(std::string_view text) {
  if constexpr (std::is_same_v<T, std::string>) {
    return std::string(text);
  } else if constexpr (std::is_same_v<T, bool>) {
    const std::string_view t = TrimSavedText(text);
    auto is = [t](std::string_view word) {
      return t.size() == word.size() && std::equal(t.begin(), t.end(), word.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
             });
    };
    if (is("true") || t == "1") return true;
    if (is("false") || t == "0") return false;
    return std::nullopt;
  } else if constexpr (std::is_arithmetic_v<T>) {
    std::string_view t = TrimSavedText(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty() || t.front() == '+') return std::nullopt;
    T value{};
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (error != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return value;
  } else {
    static_assert(sizeof(T) == 0, "GetValue reads text, booleans and numbers");
  }
}

inline void LogUnreadableRecord(SaveKey key, std::string_view problem) {
  engine::Debug::LogError("ISaveStore.Load: the record stored under '" + SaveKeyName(key) + "' " +
                          std::string(problem) + "; read as absent");
}

}  // namespace detail

template <class T>
std::optional<T> ISaveStore::GetValue(SaveKey key, bool decrypt) {
  std::optional<std::string> text = GetString(key, decrypt);
  if (!text) return std::nullopt;
  std::optional<T> value = detail::ConvertSavedText<T>(*text);
  if (!value)
    engine::Debug::LogError("ISaveStore.GetValue: the value stored under '" + SaveKeyName(key) + "' (" +
                            detail::SavedTextExcerpt(*text) +
                            ") does not convert to the requested type; read as absent");
  return value;
}

template <class T>
ISaveStore::RecordRead ISaveStore::ReadRecord(SaveKey key, T& record, std::string& problem, bool decrypt) {
  std::optional<std::string> text = GetString(key, decrypt);
  if (!text) return RecordRead::Absent;
  engine::Json j = engine::Json::parse(text->begin(), text->end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    problem = "is not a JSON object (" + detail::SavedTextExcerpt(*text) + ")";
    return RecordRead::Unreadable;
  }
  std::vector<std::string> errors;
  try {
    engine::Archive archive(engine::Archive::Mode::Read, j, &engine::SceneIO::InstanceIdReferences(), &errors);
    record.Serialize(archive);
  } catch (const std::exception& e) {
    problem = std::string("cannot be read: ") + e.what();
    return RecordRead::Unreadable;
  }
  if (errors.empty()) return RecordRead::Whole;
  problem = "does not match the record: " + errors.front();
  if (errors.size() > 1) problem += " (and " + std::to_string(errors.size() - 1) + " more)";
  return RecordRead::Partly;
}

// A member of the wrong type makes the whole record unreadable rather than silently reset.
template <class T>
std::optional<T> ISaveStore::Load(SaveKey key, bool decrypt) {
  T record{};
  std::string problem;
  switch (ReadRecord(key, record, problem, decrypt)) {
    case RecordRead::Absent:
      return std::nullopt;
    case RecordRead::Whole:
      return record;
    case RecordRead::Partly:
    case RecordRead::Unreadable:
      break;
  }
  detail::LogUnreadableRecord(key, problem);
  KeepAside(key, problem);
  return std::nullopt;
}

}  // namespace game
