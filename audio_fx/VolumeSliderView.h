#pragma once
// One volume slider of the settings screen. The slider works on linear amplitude from 0.00013 (about
// -77.7 dB, so the bottom mutes its channel) up to the configured MaxVolume; each change sets the mixer
// channel at once, stores the level in the settings, mutes or unmutes the channel's players when it
// crosses -77 dB, and keeps the preview sound going.
//
// OnEnable sets the range, loads the stored level (or, with no settings saved yet, the mixer's level,
// which is then stored) and then listens; OnDisable removes that listener (and no other of the slider).
// So opening the screen never counts as a change. Fields: "slider", "config", "preview" (optional) as references.
// Main thread only.
#include "audio_fx/PreviewSoundSource.h"
#include "audio_fx/VolumeChannelConfig.h"
#include "audio_fx/VolumeChannelHandler.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/ui/Slider.h"

namespace game {

class VolumeSliderView : public engine::MonoBehaviour {
 public:
  static constexpr float kMinimumLinear = 0.00013f;

  // The range, then the value-changed listener (never added twice).
  void Initialize();
  void ApplyMaximum();
  void ApplyMinimum();
  // Takes the channel's handler and shows its level.
  void LoadValue();
  void Refresh();
  void ResetFromMixer();
  void SetSliderFromDecibels(float db);
  void StoreVolume(float db);
  void OnSliderValueChanged(float linear);
  // Removes this view's listener from the slider's value-changed event; other listeners stay.
  void ReleaseSlider();

  void OnEnable() override;
  void OnDisable() override { ReleaseSlider(); }
  void Serialize(engine::Archive& a) override {
    a("slider", slider);
    a("config", config);
    a("preview", preview);
  }

  VolumeChannelHandler* handler() const { return handler_; }
  bool hasSavedSettings() const { return hasSavedSettings_; }

  engine::Ref<engine::Slider> slider;
  engine::Ref<VolumeChannelConfig> config;
  engine::Ref<PreviewSoundSource> preview;

 private:
  bool Check(const char* step) const;

  bool hasSavedSettings_ = false;
  VolumeChannelHandler* handler_ = nullptr;
  engine::Ref<engine::Slider> listenedSlider_;  // the slider that holds listener_
  int listener_ = 0;
};

// Asks the settings service to save: from a button ("Save") and when its object is disabled.
class SettingsSaver : public engine::MonoBehaviour {
 public:
  void Save();
  void SaveOnClose() { Save(); }
  void OnDisable() override { SaveOnClose(); }
  static void Reflect(engine::TypeBuilder<SettingsSaver>& t) {
    t.Method("Save", &SettingsSaver::Save);
    t.Method("SaveOnClose", &SettingsSaver::SaveOnClose);
  }
};

}  // namespace game
