/*
 * Keeps the selected locale and loads its string tables, with all shared state in one KitState
 * that is dropped at each world reset. Initialisation and table loads have the same shape: the
 * caller gets an operation at once, and a coroutine completes it after yielding. A locale selected
 * before the initialisation is done is only marked as pending, and the initialisation coroutine
 * raises the change. Failed loads still complete, with an empty table, so callers need no separate
 * error path.
 */
#include "engine/localization/Localization.h"

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace engine {

namespace {

struct KitState {
  const Locale* selected = nullptr;
  bool changePending = false;  // selected before the initialisation finished
  // Null until first asked for. It also identifies the current run: a coroutine holding a
  // different operation knows it is outdated.
  std::shared_ptr<LocalizationOperation<NoResult>> init;
  Event<const Locale*> changed;
};

// Registers Reset with the world on first use, and only once, because the hook hangs on a static's
// initialisation.
KitState& State() {
  static KitState state;
  static const bool hooked = [] {
    World::OnReset([] { LocalizationSettings::Reset(); });
    return true;
  }();
  (void)hooked;
  return state;
}

// Takes the operation by value, so the coroutine owns a reference that survives a Reset during the
// yield.
Task<> CompleteInitialization(std::shared_ptr<LocalizationOperation<NoResult>> op) {
  co_await Yield();
  KitState& s = State();
  if (s.init != op) co_return;  // a new run started meanwhile
  // Completed before the change is raised, so a listener that selects another locale finds the kit
  // ready and its change goes out directly.
  op->Complete(nullptr);
  if (s.changePending) {
    s.changePending = false;
    // Sends the selection as it is now. Choosing French and then English before this point gives
    // one notification, for English.
    s.changed.Invoke(s.selected);
  }
}

std::shared_ptr<const StringTable> ReadTable(const std::string& path, const LocaleIdentifier& locale) {
  const std::optional<std::string> text = AssetDatabase::ReadText(path);
  if (!text) {
    Debug::LogError("Localization: no string table at '" + path + "'; it loads empty");
    return std::make_shared<StringTable>(locale, std::map<std::string, std::string, std::less<>>());
  }
  return StringTable::Parse(*text, locale, path);
}

// The parameters are copies because the coroutine resumes after GetTableAsync has returned and its
// temporaries are gone.
Task<> CompleteTableLoad(std::shared_ptr<LocalizationOperation<StringTable>> op, std::string path,
                         LocaleIdentifier locale) {
  // Yields even though the read itself is synchronous, so the caller can attach handlers before
  // the operation completes.
  co_await Yield();
  op->Complete(ReadTable(path, locale));
}

}  // namespace

// These codes have no region, and GetLocale compares whole codes: "en" finds a locale, while "fr"
// does not match "fr-FR".
LocaleIdentifier::LocaleIdentifier(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::English: code_ = "en"; break;
    case SystemLanguage::French: code_ = "fr"; break;
    case SystemLanguage::Portuguese: code_ = "pt"; break;
    case SystemLanguage::Spanish: code_ = "es"; break;
    default: break;
  }
}

std::shared_ptr<const StringTable> StringTable::Parse(std::string_view text, LocaleIdentifier locale,
                                                     const std::string& origin) {
  std::map<std::string, std::string, std::less<>> entries;
  // The last argument turns exceptions off, so malformed text comes back as a discarded value that
  // is tested next.
  const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Debug::LogError("Localization: the string table '" + origin + "' is not a JSON object of key to text; it loads empty");
    return std::make_shared<StringTable>(std::move(locale), std::move(entries));
  }
  int skipped = 0;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it->is_string()) entries.emplace(it.key(), it->get<std::string>());
    else ++skipped;
  }
  if (skipped > 0)
    Debug::LogWarning("Localization: " + std::to_string(skipped) + " entries of '" + origin +
                      "' are not texts and were skipped");
  return std::make_shared<StringTable>(std::move(locale), std::move(entries));
}

// The pointer leads into the table's own map, so it is valid only while the table lives.
const std::string* StringTable::GetEntry(std::string_view key) const {
  auto it = entries_.find(key);
  return it != entries_.end() ? &it->second : nullptr;
}

// Built once and never changed, so pointers to its elements stay valid and can be compared as
// identities.
const std::vector<Locale>& LocalizationSettings::AvailableLocales() {
  static const std::vector<Locale> locales{{LocaleIdentifier("en"), "English"},
                                           {LocaleIdentifier("fr-FR"), "French (France)"},
                                           {LocaleIdentifier("es-ES"), "Spanish (Spain)"},
                                           {LocaleIdentifier("pt-BR"), "Portuguese (Brazil)"}};
  return locales;
}

const Locale* LocalizationSettings::GetLocale(const LocaleIdentifier& id) {
  if (id.Code().empty()) return nullptr;
  for (const Locale& l : AvailableLocales())
    if (l.Identifier() == id) return &l;
  return nullptr;
}

const Locale* LocalizationSettings::SelectedLocale() { return State().selected; }

void LocalizationSettings::SetSelectedLocale(const Locale* locale) {
  // Compares addresses, not codes: a caller's own Locale with code "en" is refused, since only the
  // list's elements are sure to outlive the selection.
  if (!locale || GetLocale(locale->Identifier()) != locale) {
    Debug::LogError("LocalizationSettings: only an available locale can be selected; the selection is unchanged");
    return;
  }
  KitState& s = State();
  if (s.selected == locale) return;
  s.selected = locale;
  // This call may itself start the initialisation, so a first selection is always deferred.
  if (!InitializationOperation()->IsDone()) {
    s.changePending = true;
    return;
  }
  s.changed.Invoke(locale);
}

Event<const Locale*>& LocalizationSettings::SelectedLocaleChanged() { return State().changed; }

std::shared_ptr<LocalizationOperation<NoResult>> LocalizationSettings::InitializationOperation() {
  KitState& s = State();
  if (!s.init) {
    // Stored before the coroutine starts, because the coroutine compares its operation with this
    // field.
    s.init = std::make_shared<LocalizationOperation<NoResult>>();
    Forget(CompleteInitialization(s.init));
  }
  return s.init;
}

// The locale is fixed at the call, so a later selection does not affect a running load. Collection
// "strings" with fr-FR reads "strings/fr-FR.json"; with nothing selected it reads
// "strings/none.json".
std::shared_ptr<LocalizationOperation<StringTable>> LocalizationSettings::GetTableAsync(std::string collection) {
  auto op = std::make_shared<LocalizationOperation<StringTable>>();
  const Locale* locale = State().selected;
  const LocaleIdentifier id = locale ? locale->Identifier() : LocaleIdentifier();
  Forget(CompleteTableLoad(op, collection + "/" + (id.Code().empty() ? "none" : id.Code()) + ".json", id));
  return op;
}

void LocalizationSettings::Reset() {
  KitState& s = State();
  s.selected = nullptr;
  s.changePending = false;
  // Also retires a pending CompleteInitialization, which no longer finds its operation here and
  // returns without notifying.
  s.init.reset();
  s.changed.Clear();
}

}  // namespace engine
