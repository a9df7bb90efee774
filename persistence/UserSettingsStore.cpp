/*
 * Keeps the player's settings in one in-memory record, filled from the save store and written back
 * as JSON on request. Setters change only that record, so a change is lost unless Save follows.
 * Apply checks that a record is stored but pushes the values held in memory, so Load has to run
 * first for the stored levels to reach the mixer. The plain getters answer at once, with defaults
 * before a load, while the awaitable ones wait until Load has finished.
 */
#include "persistence/UserSettingsStore.h"

#include <cmath>
#include <string>

#include "audio_fx/VolumeMath.h"
#include "core/GameEvents.h"
#include "engine/core/Debug.h"
#include "engine/core/JsonUtility.h"
#include "persistence/PrefsStore.h"
#include "ui/GameLanguage.h"

namespace game {

ISaveStore* UserSettingsStore::Store() {
  ISaveStore* store = PrefsStore::Instance();
  if (!store) engine::Debug::LogError("UserSettingsStore: the save store is missing");
  return store;
}

void UserSettingsStore::Initialize(const ServiceArgs&) { Load(); }

void UserSettingsStore::Load() {
  ISaveStore* store = Store();
  // A missing store leaves loaded_ false, so waiters go on polling until a later Load works or
  // MarkLoadFailed is called.
  if (!store) return;
  std::optional<UserSettingsData> stored = store->Load<UserSettingsData>(SaveKey::UserSettings);
  // Nothing stored counts as a successful load: the defaults are used and waiters are released.
  settings_ = stored ? *stored : UserSettingsData{};
  loaded_ = true;
}

bool UserSettingsStore::Apply() { return Apply(AudioMixerService::Locate()); }

bool UserSettingsStore::Apply(AudioMixerService* mixer) {
  if (!HasSavedSettings()) return false;
  if (!mixer) {
    engine::Debug::LogError("UserSettingsStore.Apply: the audio mixer service is missing");
    return false;
  }
  mixer->ApplySettings(settings_);
  return true;
}

bool UserSettingsStore::HasSavedSettings() {
  ISaveStore* store = Store();
  return store && store->Load<UserSettingsData>(SaveKey::UserSettings).has_value();
}

bool UserSettingsStore::SetVolume(float& field, float db, const char* what) {
  // Refuses NaN and both infinities before the field is touched.
  if (!std::isfinite(db)) {
    engine::Debug::LogError(std::string("UserSettingsStore.") + what + ": the level is not a number; kept " +
                            std::to_string(field) + " dB");
    return false;
  }
  field = db;
  return true;
}

void UserSettingsStore::SetChannelVolume0(float db) { SetVolume(settings_.ChannelVolume0, db, "SetChannelVolume0"); }
void UserSettingsStore::SetChannelVolume1(float db) { SetVolume(settings_.ChannelVolume1, db, "SetChannelVolume1"); }
void UserSettingsStore::SetChannelVolume5(float db) { SetVolume(settings_.ChannelVolume5, db, "SetChannelVolume5"); }

void UserSettingsStore::SetLanguage(int language) { settings_.Language = language; }

void UserSettingsStore::SetToggleSetting(bool value) {
  settings_.ToggleSetting = value;
  GameEvents::ToggleSettingChanged.Raise(value);
}

int UserSettingsStore::GetLanguage() {
  // The default is chosen on reading only; the record keeps -1, so a later Save still stores "not
  // chosen".
  return settings_.Language == -1 ? static_cast<int>(GameLanguage::English) : settings_.Language;
}

bool UserSettingsStore::IsChannel0Muted() { return VolumeMath::IsMuted(settings_.ChannelVolume0); }
bool UserSettingsStore::IsChannel5Muted() { return VolumeMath::IsMuted(settings_.ChannelVolume5); }

engine::Task<bool> UserSettingsStore::IsChannel1MutedAsync() {
  co_await WaitUntilLoaded();
  co_return VolumeMath::IsMuted(settings_.ChannelVolume1);
}

engine::Task<bool> UserSettingsStore::GetToggleSettingAsync() {
  co_await WaitUntilLoaded();
  co_return settings_.ToggleSetting;
}

engine::Task<> UserSettingsStore::WaitUntilLoaded() {
  for (;;) {
    // Tested before the failure flag, so once a load has worked a failure mark no longer makes
    // waiters throw.
    if (loaded_) co_return;
    if (loadFailed_) throw SettingsLoadFailed();
    co_await engine::Delay(kLoadPollMilliseconds, destroyCancellationToken());
  }
}

void UserSettingsStore::Save() {
  ISaveStore* store = Store();
  if (!store) return;
  std::lock_guard lock(lock_);
  std::string text = engine::JsonUtility::ToJson(settings_);
  store->SetString(SaveKey::UserSettings, std::move(text), false);
  store->Flush();
}

}  // namespace game
