/*
 * Keeps one string table loaded for the selected locale and answers lookups from it. state_ steers
 * everything: a load starts only from NotLoaded, its completion sets Ready, a locale change goes
 * back to NotLoaded to load again, and Destroyed is final. Choosing a language only selects a
 * locale; the locale-changed callback then starts the load. The old table keeps serving Translate
 * until the new one is in place, while GetStringAsync waits for Ready.
 */
#include "ui/LocalizationManager.h"

#include "core/ServiceLocator.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "persistence/SettingsService.h"
#include "ui/LocalizationHelpers.h"

namespace game {

namespace {
constexpr std::string_view kNewline = "\n";  // the platform's line break
}  // namespace

void LocalizationManager::Serialize(engine::Archive& a) {
  a("tableFolder", tableFolder_);
  a("newlineToken", newlineToken_);
}

void LocalizationManager::SubscribeToLocale() {
  // Exactly one subscription, however often the manager wakes or is enabled.
  auto& changed = engine::LocalizationSettings::SelectedLocaleChanged();
  changed.Remove(localeChangedId_);
  localeChangedId_ = changed.Add([this](const engine::Locale* locale) { OnSelectedLocaleChanged(locale); });
}

void LocalizationManager::Initialize(const ServiceArgs&) { engine::Forget(InitializeAsync()); }

engine::Task<> LocalizationManager::InitializeAsync() {
  if (state_ != LoadState::NotLoaded) co_return;
  ApplySavedLanguage();
  // Applying the language may already have started a load through the locale-changed callback.
  // LoadTableAsync then finds the state past NotLoaded and only waits for it.
  co_await LoadTableAsync();
}

GameLanguage LocalizationManager::CurrentLanguage() {
  SettingsService* settings = ServiceLocator<SettingsService>::Get();
  if (!settings) {
    engine::Debug::LogError("LocalizationManager: no settings service; the language reads as English");
    return GameLanguage::English;
  }
  // The stored number is cast without a range check. One that names no member gets an identifier
  // without code, which matches no locale, so ApplySavedLanguage falls back to English.
  return static_cast<GameLanguage>(settings->GetLanguage());
}

void LocalizationManager::ApplySavedLanguage() {
  const engine::Locale* locale = engine::LocalizationSettings::GetLocale(LocalizationHelpers::LocaleIdOf(CurrentLanguage()));
  if (!locale) locale = engine::LocalizationSettings::GetLocale(LocalizationHelpers::LocaleIdOf(GameLanguage::English));
  engine::LocalizationSettings::SetSelectedLocale(locale);
}

void LocalizationManager::SetLanguage(GameLanguage language) {
  const engine::Locale* locale = engine::LocalizationSettings::GetLocale(LocalizationHelpers::LocaleIdOf(language));
  if (!locale) {
    engine::Debug::LogError("LocalizationManager.SetLanguage: language " + std::to_string(static_cast<int>(language)) +
                            " has no available locale; the language is unchanged");
    return;
  }
  if (SettingsService* settings = ServiceLocator<SettingsService>::Get()) {
    // Every member of that locale is stored in turn: the highest one stays.
    for (GameLanguage member : LocalizationHelpers::kLanguages)
      if (LocalizationHelpers::LocaleIdOf(member) == locale->Identifier()) settings->SetLanguage(static_cast<int>(member));
  } else {
    engine::Debug::LogError("LocalizationManager.SetLanguage: no settings service; the choice is not stored");
  }
  // The locale is selected even when the choice could not be stored. It comes after storing, so
  // CurrentLanguage already gives the new choice when the change is reported.
  engine::LocalizationSettings::SetSelectedLocale(locale);
}

void LocalizationManager::OnSelectedLocaleChanged(const engine::Locale* locale) {
  if (state_ == LoadState::Destroyed) return;
  // The kit reports a selection made before its initialisation late: a load of that locale already
  // under way or done serves it.
  if (locale && state_ != LoadState::NotLoaded && loadHandle_ && locale->Identifier().Code() == selectedLocale_) return;
  // Without this reset LoadTableAsync would only wait for the present table. With "fr-FR" in use,
  // a late report of "fr-FR" returns above, while "es-ES" gets here and reloads.
  state_ = LoadState::NotLoaded;
  engine::Forget(LoadTableAsync());
}

engine::Task<> LocalizationManager::LoadTableAsync() {
  if (state_ == LoadState::NotLoaded) {
    state_ = LoadState::Loading;
    if (loadHandle_) loadHandle_->RemoveCompleted(loadCompletedId_);  // the older load is dropped
    const engine::Locale* selected = engine::LocalizationSettings::SelectedLocale();
    selectedLocale_ = selected ? selected->Identifier().Code() : std::string();
    loadHandle_ = engine::LocalizationSettings::GetTableAsync(tableFolder_);
    loadCompletedId_ = loadHandle_->AddCompleted([this](const TableLoad& load) { OnTableLoaded(load); });
  }
  // Callers wait on the state, not on a particular load, so those who waited for a dropped load
  // are served by the one that replaced it.
  co_await WaitUntilReadyAsync();
}

void LocalizationManager::OnTableLoaded(const TableLoad& load) {
  // Only the newest load may set the table; comparing addresses rejects a completion from an older
  // one.
  if (state_ == LoadState::Destroyed || loadHandle_.get() != &load) return;
  loadedTable_ = load.Result();
  state_ = LoadState::Ready;
  loadCompletedId_ = 0;
  engine::Debug::Log("localization: " + selectedLocale_ + " table loaded (" +
                     std::to_string(loadedTable_ ? loadedTable_->Count() : 0) + " entries)");
  // Raised last, so a listener that calls Translate at once reads the new table.
  languageChanged_.Invoke();
}

engine::Task<> LocalizationManager::WaitUntilReadyAsync() {
  const engine::CancellationToken token = destroyCancellationToken();
  for (;;) {
    if (state_ == LoadState::Ready) co_return;
    if (state_ == LoadState::Destroyed) throw engine::OperationCanceledException();
    co_await engine::Delay(0, token);  // one tick; throws once the manager is destroyed
  }
}

engine::Task<std::string> LocalizationManager::GetStringAsync(std::string key) {
  if (state_ != LoadState::Ready) co_await InitializeAsync();
  // Still needed after InitializeAsync, which returns at once when a load is already under way.
  co_await WaitUntilReadyAsync();
  co_return Lookup(key);
}

std::string LocalizationManager::Translate(std::string_view key) { return Lookup(key); }

std::string LocalizationManager::Lookup(std::string_view key) const {
  if (!loadedTable_) return std::string(key);
  const std::string* entry = loadedTable_->GetEntry(key);
  // An entry with empty text counts as missing, so the key shows instead of a blank.
  if (!entry || entry->empty()) return std::string(key);
  std::string text = *entry;
  // An empty token would match at every position and the loop would never end. With the default
  // token, a backslash and an n, a match at 1 is replaced by one character and the search resumes
  // at 2, behind the inserted break.
  if (!newlineToken_.empty())
    for (size_t at = text.find(newlineToken_); at != std::string::npos; at = text.find(newlineToken_, at + kNewline.size()))
      text.replace(at, newlineToken_.size(), kNewline);
  return text;
}

void LocalizationManager::OnDestroy() {
  // Both callbacks capture this, so they are removed here. The Destroyed state then makes pending
  // waits fail as cancelled.
  engine::LocalizationSettings::SelectedLocaleChanged().Remove(localeChangedId_);
  localeChangedId_ = 0;
  if (loadHandle_) loadHandle_->RemoveCompleted(loadCompletedId_);
  state_ = LoadState::Destroyed;
}

}  // namespace game
