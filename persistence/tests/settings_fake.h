#pragma once
// A settings service for tests: the stored language and what was stored; the on/off option reads
// once `toggle` is set.
#include <optional>
#include <vector>

#include "core/ServiceLocator.h"
#include "engine/core/Task.h"
#include "persistence/SettingsService.h"

namespace game::test_fakes {

// The on/off option is polled every 10 ms until `toggle` is set.
class FakeSettings : public SettingsService {
 public:
  std::optional<bool> toggle;
  int language = 10;
  std::vector<int> storedLanguages;
  void Initialize(const ServiceArgs&) override {}
  void SetChannelVolume0(float) override {}
  void SetChannelVolume1(float) override {}
  void SetChannelVolume5(float) override {}
  bool HasSavedSettings() override { return true; }
  engine::Task<bool> IsChannel1MutedAsync() override { co_return false; }
  bool IsChannel0Muted() override { return false; }
  bool IsChannel5Muted() override { return false; }
  void Save() override {}
  float GetChannelVolume1() override { return 0; }
  float GetChannelVolume0() override { return 0; }
  float GetChannelVolume5() override { return 0; }
  int GetLanguage() override { return language; }
  void SetLanguage(int l) override {
    language = l;
    storedLanguages.push_back(l);
  }
  void SetToggleSetting(bool) override {}
  engine::Task<bool> GetToggleSettingAsync() override {
    while (!toggle) co_await engine::Delay(10);
    co_return *toggle;
  }
  engine::Task<> WaitUntilLoaded() override { co_return; }
  void Load() override {}
  bool Apply() override { return true; }
  void MarkLoadFailed() override {}
  int popupsClosed = 0;
  void MarkPopupClosed() override { ++popupsClosed; }

  // The source LocatedSettings installs.
  static SettingsService* Located() { return s_current; }
  static inline FakeSettings* s_current = nullptr;
};

// Installs the fake as the located settings service while it lives.
class LocatedSettings {
 public:
  explicit LocatedSettings(FakeSettings* s) {
    FakeSettings::s_current = s;
    ServiceLocator<SettingsService>::SetSource(&FakeSettings::Located);
  }
  ~LocatedSettings() {
    ServiceLocator<SettingsService>::SetSource(nullptr);
    FakeSettings::s_current = nullptr;
  }
  LocatedSettings(const LocatedSettings&) = delete;
  LocatedSettings& operator=(const LocatedSettings&) = delete;
};

}  // namespace game::test_fakes
