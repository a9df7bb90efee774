#pragma once
// Contract of the user settings: channel volumes (dB) of mixer channels 0, 1 and 5, mute tests, the
// interface language, one on/off option and saving. Changes stay in memory until Save.
#include "core/IGameService.h"
#include "engine/core/Task.h"

namespace game {

class SettingsService : public virtual IGameService {
 public:
  virtual void SetChannelVolume0(float db) = 0;
  virtual void SetChannelVolume1(float db) = 0;
  virtual void SetChannelVolume5(float db) = 0;
  // A settings record is stored.
  virtual bool HasSavedSettings() = 0;
  virtual engine::Task<bool> IsChannel1MutedAsync() = 0;
  virtual bool IsChannel0Muted() = 0;
  virtual bool IsChannel5Muted() = 0;
  virtual void Save() = 0;
  virtual float GetChannelVolume1() = 0;
  virtual float GetChannelVolume0() = 0;
  virtual float GetChannelVolume5() = 0;
  // A GameLanguage value; English while none was chosen.
  virtual int GetLanguage() = 0;
  virtual void SetLanguage(int language) = 0;
  // Raises GameEvents::ToggleSettingChanged with the value, changed or not.
  virtual void SetToggleSetting(bool value) = 0;
  virtual engine::Task<bool> GetToggleSettingAsync() = 0;
  // The confirm popup was closed by its button: noted in memory only, no stored record changes.
  virtual void MarkPopupClosed() = 0;

  // Finishes once the settings are loaded; ends with an error when loading was marked failed.
  virtual engine::Task<> WaitUntilLoaded() = 0;
  virtual void Load() = 0;
  // Pushes the settings to the audio mixer service when a record is stored; true when it did.
  virtual bool Apply() = 0;
  virtual void MarkLoadFailed() = 0;
};

}  // namespace game
