#pragma once
// The localization service: one string table per language, loaded for the stored language (English
// when that language has no table), a synchronous and an awaited lookup, and the language-changed
// notification raised after every completed table load.
//
// Tables are JSON objects of key to text under assets/<tableFolder>/<locale>.json ("en", "fr-FR",
// "es-ES", "pt-BR"). A table loads one frame after it is asked for, as the engine's string tables do.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/LocalizationService.h"
#include "core/Singleton.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"

namespace engine {
class Archive;
}

namespace game {

class LocalizationManager : public Singleton<LocalizationManager, LocalizationService>, public LocalizationService {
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
  // Stores the language and loads its table (a language without a table is refused with an error).
  void SetLanguage(GameLanguage language);

  LoadState state() const { return state_; }
  // The locale of the table in use ("en", "fr-FR", ...); empty before any selection.
  const std::string& selectedLocale() const { return selectedLocale_; }

  void Serialize(engine::Archive& a) override;
  void OnDestroy() override;

 private:
  void ApplySavedLanguage();
  void SelectLocale(const std::string& locale);
  void OnSelectedLocaleChanged();
  engine::Task<> LoadTableAsync();
  engine::Task<> CompleteLoadAsync(uint64_t load, engine::CancellationToken token);
  engine::Task<> WaitUntilReadyAsync();
  bool HasTable(std::string_view locale) const;
  std::string TablePath(std::string_view locale) const;
  std::string Lookup(std::string_view key) const;

  engine::Event<> languageChanged_;
  std::string tableFolder_ = "localization";
  std::string newlineToken_ = "\\n";  // in table texts, stands for a line break
  std::optional<std::unordered_map<std::string, std::string>> loadedTable_;
  LoadState state_ = LoadState::NotLoaded;
  std::string selectedLocale_;
  uint64_t loadSerial_ = 0;  // the latest load; an older one that completes late is dropped
};

}  // namespace game
