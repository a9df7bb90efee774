#pragma once
// The localization kit, headless: the available locales, the selected locale with its change
// notification, the kit's initialisation, and string tables loaded per locale.
//
// - Locales: one per code, "en", "fr-FR", "es-ES", "pt-BR". A system language gives the identifier
//   of its code (English: "en"); an identifier without a code matches no locale.
// - Selecting another locale raises SelectedLocaleChanged; a change made before the kit finished its
//   initialisation is raised once the initialisation is done (one frame after it started).
// - A string table is the JSON object of key to text at "<collection>/<code>.json" of the asset
//   folder. Its load completes in a later frame; a table that cannot be read is logged and loads empty.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Task.h"

namespace engine {

// The engine's system-language numbering (the members the kit maps to locales).
enum class SystemLanguage : int { English = 10, French = 14, Portuguese = 28, Spanish = 34, Unknown = 43 };

class LocaleIdentifier {
 public:
  LocaleIdentifier() = default;
  explicit LocaleIdentifier(std::string code) : code_(std::move(code)) {}
  // The code of the language ("en" for English); empty for languages without a locale.
  explicit LocaleIdentifier(SystemLanguage language);

  const std::string& Code() const { return code_; }
  bool operator==(const LocaleIdentifier&) const = default;

 private:
  std::string code_;
};

class Locale {
 public:
  Locale(LocaleIdentifier id, std::string name) : id_(std::move(id)), name_(std::move(name)) {}
  const LocaleIdentifier& Identifier() const { return id_; }
  const std::string& LocaleName() const { return name_; }

 private:
  LocaleIdentifier id_;
  std::string name_;
};

class StringTable {
 public:
  StringTable(LocaleIdentifier locale, std::map<std::string, std::string, std::less<>> entries)
      : locale_(std::move(locale)), entries_(std::move(entries)) {}
  // A table file's text: a JSON object of key to text. Entries that are not texts are skipped with a
  // warning; text that is no such object gives an empty table with an error naming `origin`.
  static std::shared_ptr<const StringTable> Parse(std::string_view text, LocaleIdentifier locale,
                                                  const std::string& origin);
  // The entry's localized value, or null when the table has no entry for the key.
  const std::string* GetEntry(std::string_view key) const;
  const LocaleIdentifier& localeIdentifier() const { return locale_; }
  size_t Count() const { return entries_.size(); }

 private:
  LocaleIdentifier locale_;
  std::map<std::string, std::string, std::less<>> entries_;
};

// A running or finished load of the kit. Completion handlers run on the main thread, once, in the
// frame the operation completes (a handler added after completion runs at once).
template <class T>
class LocalizationOperation {
 public:
  using Handler = std::function<void(const LocalizationOperation&)>;

  bool IsDone() const { return done_; }
  // The result once done (null before, and for an operation without result).
  const std::shared_ptr<const T>& Result() const { return result_; }
  int AddCompleted(Handler handler);
  void RemoveCompleted(int id);
  // Finishes when the operation is done.
  Task<> Wait(CancellationToken token = {}) const;

  void Complete(std::shared_ptr<const T> result);

 private:
  bool done_ = false;
  std::shared_ptr<const T> result_;
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 0;
};

struct NoResult {};

class LocalizationSettings {
 public:
  LocalizationSettings() = delete;

  // Every available locale, in code order of the list above.
  static const std::vector<Locale>& AvailableLocales();
  // The available locale with that identifier, or null.
  static const Locale* GetLocale(const LocaleIdentifier& id);

  // Null until one is selected. Selecting null or an unavailable locale is refused with an error.
  static const Locale* SelectedLocale();
  static void SetSelectedLocale(const Locale* locale);
  static Event<const Locale*>& SelectedLocaleChanged();

  // Starts the kit's initialisation on first call; it completes one frame later.
  static std::shared_ptr<LocalizationOperation<NoResult>> InitializationOperation();

  // Starts loading the collection's table for the selected locale.
  static std::shared_ptr<LocalizationOperation<StringTable>> GetTableAsync(std::string collection);

  // A new application run: no selection, no initialisation, no listeners.
  static void Reset();
};

template <class T>
int LocalizationOperation<T>::AddCompleted(Handler handler) {
  if (!handler) return 0;
  if (done_) {
    handler(*this);
    return 0;
  }
  handlers_.emplace_back(++nextId_, std::move(handler));
  return nextId_;
}

template <class T>
void LocalizationOperation<T>::RemoveCompleted(int id) {
  std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

template <class T>
Task<> LocalizationOperation<T>::Wait(CancellationToken token) const {
  while (!done_) co_await Delay(0, token);
}

template <class T>
void LocalizationOperation<T>::Complete(std::shared_ptr<const T> result) {
  if (done_) return;
  done_ = true;
  result_ = std::move(result);
  auto handlers = std::move(handlers_);
  handlers_.clear();
  for (auto& [id, handler] : handlers) handler(*this);
}

}  // namespace engine
