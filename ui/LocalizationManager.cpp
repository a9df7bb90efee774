#include "ui/LocalizationManager.h"

#include <nlohmann/json.hpp>

#include "core/ServiceLocator.h"
#include "engine/core/Archive.h"
#include "engine/core/Assets.h"
#include "engine/core/Debug.h"
#include "persistence/SettingsService.h"
#include "ui/LocalizationHelpers.h"

namespace game {

namespace {
constexpr std::string_view kNewline = "\n";  // the platform's line break
constexpr std::string_view kFallbackLocale = "en";
}  // namespace

void LocalizationManager::Serialize(engine::Archive& a) {
  a("tableFolder", tableFolder_);
  a("newlineToken", newlineToken_);
}

void LocalizationManager::Initialize(const ServiceArgs&) { engine::Forget(InitializeAsync()); }

engine::Task<> LocalizationManager::InitializeAsync() {
  if (state_ != LoadState::NotLoaded) co_return;
  ApplySavedLanguage();
  co_await LoadTableAsync();
}

GameLanguage LocalizationManager::CurrentLanguage() {
  SettingsService* settings = ServiceLocator<SettingsService>::Get();
  if (!settings) {
    engine::Debug::LogError("LocalizationManager: no settings service; the language reads as English");
    return GameLanguage::English;
  }
  return static_cast<GameLanguage>(settings->GetLanguage());
}

void LocalizationManager::ApplySavedLanguage() {
  std::string locale(LocalizationHelpers::LocaleIdOf(CurrentLanguage()));
  if (!HasTable(locale)) locale = std::string(kFallbackLocale);
  SelectLocale(locale);
}

void LocalizationManager::SetLanguage(GameLanguage language) {
  const std::string locale(LocalizationHelpers::LocaleIdOf(language));
  if (!HasTable(locale)) {
    engine::Debug::LogError("LocalizationManager.SetLanguage: language " + std::to_string(static_cast<int>(language)) +
                            " has no string table; the language is unchanged");
    return;
  }
  if (SettingsService* settings = ServiceLocator<SettingsService>::Get()) {
    // Every member of that locale is stored in turn: the highest one stays.
    for (GameLanguage member : LocalizationHelpers::kLanguages)
      if (LocalizationHelpers::LocaleIdOf(member) == locale) settings->SetLanguage(static_cast<int>(member));
  } else {
    engine::Debug::LogError("LocalizationManager.SetLanguage: no settings service; the choice is not stored");
  }
  SelectLocale(locale);
}

void LocalizationManager::SelectLocale(const std::string& locale) {
  if (locale == selectedLocale_) return;
  selectedLocale_ = locale;
  OnSelectedLocaleChanged();
}

void LocalizationManager::OnSelectedLocaleChanged() {
  if (state_ == LoadState::Destroyed) return;
  state_ = LoadState::NotLoaded;
  engine::Forget(LoadTableAsync());
}

engine::Task<> LocalizationManager::LoadTableAsync() {
  if (state_ == LoadState::NotLoaded) {
    state_ = LoadState::Loading;
    engine::Forget(CompleteLoadAsync(++loadSerial_, destroyCancellationToken()));
  }
  co_await WaitUntilReadyAsync();
}

engine::Task<> LocalizationManager::CompleteLoadAsync(uint64_t load, engine::CancellationToken token) {
  co_await engine::Delay(0, token);  // throws once the manager is destroyed
  if (load != loadSerial_) co_return;  // a newer load replaced this one

  std::unordered_map<std::string, std::string> table;
  const std::string path = TablePath(selectedLocale_);
  auto* asset = dynamic_cast<engine::TextAsset*>(engine::AssetDatabase::Load(path, &typeid(engine::TextAsset), true));
  if (!asset) {
    engine::Debug::LogError("LocalizationManager: no string table at '" + path + "'; keys are shown untranslated");
  } else {
    const nlohmann::json doc = nlohmann::json::parse(asset->text(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      engine::Debug::LogError("LocalizationManager: the string table '" + path +
                              "' is not a JSON object of key to text; keys are shown untranslated");
    } else {
      int skipped = 0;
      for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it->is_string()) table.emplace(it.key(), it->get<std::string>());
        else ++skipped;
      }
      if (skipped > 0)
        engine::Debug::LogWarning("LocalizationManager: " + std::to_string(skipped) + " entries of '" + path +
                                  "' are not texts and were skipped");
    }
  }
  loadedTable_ = std::move(table);
  state_ = LoadState::Ready;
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
  co_await WaitUntilReadyAsync();
  co_return Lookup(key);
}

std::string LocalizationManager::Translate(std::string_view key) { return Lookup(key); }

std::string LocalizationManager::Lookup(std::string_view key) const {
  if (!loadedTable_) return std::string(key);
  auto it = loadedTable_->find(std::string(key));
  if (it == loadedTable_->end() || it->second.empty()) return std::string(key);
  std::string text = it->second;
  if (!newlineToken_.empty())
    for (size_t at = text.find(newlineToken_); at != std::string::npos; at = text.find(newlineToken_, at + kNewline.size()))
      text.replace(at, newlineToken_.size(), kNewline);
  return text;
}

bool LocalizationManager::HasTable(std::string_view locale) const {
  if (locale.empty()) return false;
  return engine::AssetDatabase::Load(TablePath(locale), &typeid(engine::TextAsset), true) != nullptr;
}

std::string LocalizationManager::TablePath(std::string_view locale) const {
  return tableFolder_ + "/" + std::string(locale) + ".json";
}

void LocalizationManager::OnDestroy() { state_ = LoadState::Destroyed; }

}  // namespace game
