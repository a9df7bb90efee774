/*
 * Sets up the running application in separate steps: engine settings, mixer and settings service
 * at load, the version check in Awake, and the menu services in Start. Each group of services
 * stops at its first failure.
 */
#include "persistence/AppRuntimeSettings.h"

#include <vector>

#include "core/GameServices.h"
#include "engine/core/Application.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "persistence/PrefsStore.h"

namespace game {

// If the mixer fails, the settings service is skipped, but the screen is still kept awake.
void AppRuntimeSettings::OnApplicationLoad() {
  ConfigureEngine();
  static constexpr const char* kStep = "AppRuntimeSettings.OnApplicationLoad";
  // The mixer first, so that the settings can be applied to it.
  if (GameServices::InitializeOrReport(GameServiceId::AudioMixer, kStep))
    GameServices::InitializeOrReport(GameServiceId::Settings, kStep);
  KeepScreenAwake();
}

void AppRuntimeSettings::ConfigureEngine() {
  // The default console logger goes quiet; log listeners (the transcript, tests) still hear every line.
  engine::Debug::set_consoleEnabled(false);
  engine::Application::set_targetFrameRate(kFrameRate);
}

void AppRuntimeSettings::KeepScreenAwake() { engine::Screen::set_sleepTimeout(engine::SleepTimeout::NeverSleep); }

// Returns whether saved data was cleared. An empty stored version counts as a first run and
// clears; an equal one never does; a different one clears only if clearSavesOnVersionChange_ is
// set. The keys in kKeptOnVersionChange are passed along as exceptions.
bool AppRuntimeSettings::CheckApplicationVersion() {
  ISaveStore* store = PrefsStore::Instance();
  if (!store) {
    engine::Debug::LogError("AppRuntimeSettings.CheckApplicationVersion: no save store");
    return false;
  }
  const std::string running = engine::Application::version();
  const std::string stored = store->GetString(SaveKey::AppVersion).value_or("");
  bool clear = false;
  if (stored.empty()) clear = true;
  else if (stored != running) clear = clearSavesOnVersionChange_;
  if (clear) {
    const std::vector<SaveKey> keep(kKeptOnVersionChange.begin(), kKeptOnVersionChange.end());
    store->DeleteAll(keep);
    engine::Debug::Log("version: " + (stored.empty() ? std::string("first run") : "from " + stored) + " to " +
                       running + ", cleared the once-only flags; progress, settings and consent kept");
  }
  if (!clear) engine::Debug::Log("version: " + running + (stored == running ? " as stored" : " (stored " + stored + ")") +
                                 ", saved data kept");
  // Comes after the clearing and runs on both paths. Without it the version of a first run would
  // stay empty, and the next start would clear again.
  store->SetString(SaveKey::AppVersion, running);
  store->Flush();
  return clear;
}

// Runs in list order and gives up at the first failure: if Leaderboard fails, CursorAutoHide is
// not attempted. InitializeMenuServices uses the result to leave the loading cover up after a
// failure.
bool AppRuntimeSettings::InitializeAppServices(const char* step) {
  for (GameServiceId id : {GameServiceId::Localization, GameServiceId::UiSoundCues, GameServiceId::Leaderboard,
                           GameServiceId::CursorAutoHide}) {
    if (!GameServices::InitializeOrReport(id, step)) return false;
  }
  return true;
}

void AppRuntimeSettings::InitializeAppServicesAtLoad() { InitializeAppServices("AppRuntimeSettings.InitializeAppServices"); }

void AppRuntimeSettings::InitializeMenuServices() {
  if (InitializeAppServices("AppRuntimeSettings.InitializeMenuServices")) HideLoadingCover();
}

void AppRuntimeSettings::HideLoadingCover() {
  if (engine::GameObject* cover = loadingCover_.get()) cover->SetActive(false);
}

void AppRuntimeSettings::Serialize(engine::Archive& a) {
  a("clearSavesOnVersionChange", clearSavesOnVersionChange_);
  a("loadingCover", loadingCover_);
}

void AppRuntimeSettings::Awake() { CheckApplicationVersion(); }

void AppRuntimeSettings::Start() { InitializeMenuServices(); }

void ServiceCallbackBinder::InitializeAudioServices() {
  static constexpr const char* kStep = "ServiceCallbackBinder.InitializeAudioServices";
  // Background music is initialised only after the sound cues have succeeded.
  if (GameServices::InitializeOrReport(GameServiceId::UiSoundCues, kStep))
    GameServices::InitializeOrReport(GameServiceId::BackgroundMusic, kStep);
}

}  // namespace game
