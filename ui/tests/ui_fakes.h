#pragma once
// The settings service and the interface sound bank the interface tests use.
#include <string>
#include <vector>

#include "core/ServiceLocator.h"
#include "core/UiSoundCues.h"
#include "persistence/tests/settings_fake.h"

namespace game::ui_test {

using test_fakes::FakeSettings;
using test_fakes::LocatedSettings;

// Records the panel cues ("open 0", "close 1", ...); every other cue does nothing.
class RecordingCues : public UiSoundCues {
 public:
  std::vector<std::string> calls;
  void Initialize(const ServiceArgs&) override {}
  void PlayCue0() override {}
  void PlayCue1() override {}
  void PlayCue2() override {}
  void PlayCue3() override {}
  void PlayCue4() override {}
  void PlayPurchase() override {}
  void SetHoldLoop(bool) override {}
  void PlayCue8() override {}
  void PlayCue9() override {}
  void PanelOpened(int kind) override { calls.push_back("open " + std::to_string(kind)); }
  void PanelClosed(int kind) override { calls.push_back("close " + std::to_string(kind)); }
  void PlayCue14() override {}
  void PlayCue16() override {}
  void PlayCue15() override {}
};

// Installs the cues as the located sound bank while it lives.
class LocatedCues {
 public:
  explicit LocatedCues(RecordingCues* cues) {
    s_current = cues;
    ServiceLocator<UiSoundCues>::SetSource(&Located);
  }
  ~LocatedCues() {
    ServiceLocator<UiSoundCues>::SetSource(nullptr);
    s_current = nullptr;
  }
  LocatedCues(const LocatedCues&) = delete;
  LocatedCues& operator=(const LocatedCues&) = delete;

 private:
  static UiSoundCues* Located() { return s_current; }
  static inline RecordingCues* s_current = nullptr;
};

}  // namespace game::ui_test
