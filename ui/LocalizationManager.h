#pragma once
// The localization service over the localization kit: the table collection kept loaded for the
// selected locale (the stored language's, English when it has no locale), a synchronous and an
// awaited lookup, and the language-changed notification raised after every completed table load,
// once the new table is in place. A load that a later one overtakes is dropped.
//
// Tables are JSON objects of key to text under assets/<tableFolder>/<locale>.json ("en", "fr-FR",
// "es-ES", "pt-BR"), loaded by the kit in a later frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/LocalizationService.h"
#include "core/Singleton.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/localization/Localization.h"
#include "ui/LanguageSelectionService.h"

namespace engine {
class Archive;
}

namespace game {

class LocalizationManager : public Singleton<LocalizationManager, LocalizationService>,
                            public LocalizationService,
                            public LanguageSelectionService {
 public:
  static constexpr std::string_view kSingletonPrefab = "LocalizationManager";

  enum class LoadState : int { NotLoaded = 0, Loading = 1, Ready = 2, Destroyed = 3 };

  // Starts InitializeAsync; the arguments are ignored.
  void Initialize(const ServiceArgs& args) override;
  using IGameService::Initialize;
  // Applies the stored language and loads its table; finishes at once when a load was started before.
  engine::Task<> InitializeAsync();

  engine::Event<>& LanguageChanged() override { return languageChanged_; }
  // Waits for the table (starting the service when nobody did); fails cancelled once the manager is destroyed.
  engine::Task<std::string> GetStringAsync(std::string key) override;
  // Never waits: the table loaded at the moment, else the key.
  std::string Translate(std::string_view key) override;
  // The stored choice (English when none was stored), whatever table is loaded.
  GameLanguage CurrentLanguage() override;
  // Stores every member sharing the language's locale (the highest stays) and selects the locale; a
  // language without an available locale is refused with an error.
  void SetLanguage(GameLanguage language) override;

  LoadState state() const { return state_; }
  // The locale of the table in use ("en", "fr-FR", ...); empty before any selection.
  const std::string& selectedLocale() const { return selectedLocale_; }

  void Serialize(engine::Archive& a) override;
  void Awake() override { SubscribeToLocale(); }
  void OnEnable() override { SubscribeToLocale(); }
  void OnDestroy() override;

 private:
  using TableLoad = engine::LocalizationOperation<engine::StringTable>;

  void SubscribeToLocale();
  void ApplySavedLanguage();
  void OnSelectedLocaleChanged(const engine::Locale* locale);
  engine::Task<> LoadTableAsync();
  void OnTableLoaded(const TableLoad& load);
  engine::Task<> WaitUntilReadyAsync();
  std::string Lookup(std::string_view key) const;

  engine::Event<> languageChanged_;
  std::string tableFolder_ = "localization";
  std::string newlineToken_ = "\\n";  // in table texts, stands for a line break
  std::shared_ptr<const engine::StringTable> loadedTable_;
  LoadState state_ = LoadState::NotLoaded;
  std::string selectedLocale_;  // the locale of the last load started
  std::shared_ptr<TableLoad> loadHandle_;
  int loadCompletedId_ = 0;
  int localeChangedId_ = 0;
};

}  // namespace game
