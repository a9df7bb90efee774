#pragma once
// The menu side's start-up: an application-load hook that configures the engine and brings up the mixer
// and settings services, and, in the menu scene, the stored-version rule followed by the menu's services.
//
// Version rule: a stored version that is absent, empty or different (with clearSavesOnVersionChange)
// clears the saved data except the player's progress and choices (kKeptOnVersionChange: save game,
// upgrades, settings, analytics consent), so that an update or an interrupted first start never wipes a
// save; the once-only flags (tutorial hints, minigame introduction, once-said message) go. The running
// version is then stored and the store flushed.
#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "story/SaveKey.h"

namespace game {

class AppRuntimeSettings : public engine::MonoBehaviour {
 public:
  static constexpr int kFrameRate = 60;
  static constexpr std::array<SaveKey, 4> kKeptOnVersionChange{SaveKey::SaveGame, SaveKey::UpgradeRecords,
                                                               SaveKey::UserSettings, SaveKey::AnalyticsConsent};

  // Run once per application run by the engine's load hook (registered with the type).
  static void OnApplicationLoad();
  static void ConfigureEngine();
  static void KeepScreenAwake();

  // True when stored data was cleared.
  bool CheckApplicationVersion();
  // The menu's services (text, interface sounds, leaderboard, cursor), for every road into the game:
  // an application-load hook runs it, so a level booted directly has them too. Bringing them up again
  // changes nothing. False when one is missing (logged as an error of `step`).
  static bool InitializeAppServices(const char* step);
  static void InitializeAppServicesAtLoad();
  // The menu's start: its services, then the loading cover goes.
  void InitializeMenuServices();
  void HideLoadingCover();

  bool clearSavesOnVersionChange() const { return clearSavesOnVersionChange_; }
  void set_clearSavesOnVersionChange(bool v) { clearSavesOnVersionChange_ = v; }
  void set_loadingCover(engine::GameObject* cover) { loadingCover_ = cover; }

  void Serialize(engine::Archive& a) override;
  void Awake() override;
  void Start() override;

 private:
  bool clearSavesOnVersionChange_ = true;
  engine::Ref<engine::GameObject> loadingCover_;
};

// Brings up the interface sounds and the music together (an application-load hook runs it).
class ServiceCallbackBinder {
 public:
  ServiceCallbackBinder() = delete;
  static void InitializeAudioServices();
};

}  // namespace game
