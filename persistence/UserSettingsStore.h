#pragma once
// The user settings service: loads the stored record, hands the values out, changes them in memory,
// saves them on request and pushes the stored volumes to the audio mixer service.
#include <mutex>
#include <stdexcept>

#include "audio_fx/AudioMixerService.h"
#include "core/Singleton.h"
#include "persistence/ISaveStore.h"
#include "persistence/SettingsService.h"
#include "persistence/UserSettingsData.h"

namespace game {

// What WaitUntilLoaded ends with after MarkLoadFailed.
class SettingsLoadFailed : public std::runtime_error {
 public:
  SettingsLoadFailed() : std::runtime_error("the user settings failed to load") {}
};

class UserSettingsStore : public Singleton<UserSettingsStore, SettingsService>, public SettingsService {
 public:
  static constexpr int kLoadPollMilliseconds = 100;

  // Load; the arguments are ignored.
  void Initialize(const ServiceArgs& args) override;
  using IGameService::Initialize;

  void Load() override;
  bool Apply() override;
  // The same with the mixer service given; false (nothing pushed) when no record is stored.
  bool Apply(AudioMixerService* mixer);
  bool HasSavedSettings() override;

  // Levels that are not a number are refused with an error; the old level stays.
  void SetChannelVolume0(float db) override;
  void SetChannelVolume1(float db) override;
  void SetChannelVolume5(float db) override;
  void SetLanguage(int language) override;
  void SetToggleSetting(bool value) override;

  float GetChannelVolume0() override { return settings_.ChannelVolume0; }
  float GetChannelVolume1() override { return settings_.ChannelVolume1; }
  float GetChannelVolume5() override { return settings_.ChannelVolume5; }
  int GetLanguage() override;

  bool IsChannel0Muted() override;
  bool IsChannel5Muted() override;
  engine::Task<bool> IsChannel1MutedAsync() override;
  engine::Task<bool> GetToggleSettingAsync() override;
  void MarkPopupClosed() override { ++popupsClosed_; }
  // How often MarkPopupClosed was called in this run.
  int popupsClosed() const { return popupsClosed_; }
  engine::Task<> WaitUntilLoaded() override;

  // Under the lock: the record's JSON text, queued under SaveKey::UserSettings, then a flush, which
  // writes it to disk. Main thread.
  void Save() override;
  void MarkLoadFailed() override { loadFailed_ = true; }

  const UserSettingsData& Settings() const { return settings_; }
  bool loaded() const { return loaded_; }

 private:
  static ISaveStore* Store();
  bool SetVolume(float& field, float db, const char* what);

  std::mutex lock_;
  UserSettingsData settings_;
  bool loaded_ = false;
  bool loadFailed_ = false;
  int popupsClosed_ = 0;
};

}  // namespace game
