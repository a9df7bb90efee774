#include "audio_fx/VolumeSliderView.h"

#include <string>

#include "audio_fx/AudioMixerVolumes.h"
#include "audio_fx/VolumeMath.h"
#include "engine/core/Debug.h"
#include "persistence/UserSettingsStore.h"

namespace game {

bool VolumeSliderView::Check(const char* step) const {
  if (slider && config) return true;
  engine::Debug::LogError(std::string("VolumeSliderView.") + step + " on '" + name() + "': " +
                          (slider ? "no channel config is set" : "no slider is set"));
  return false;
}

void VolumeSliderView::OnEnable() {
  ApplyMaximum();
  ApplyMinimum();
  LoadValue();
  Initialize();
}

void VolumeSliderView::Initialize() {
  if (!Check("Initialize")) return;
  ApplyMaximum();
  ApplyMinimum();
  if (listener_ != 0) slider->onValueChanged().RemoveListener(listener_);
  engine::Ref<VolumeSliderView> self(this);
  listener_ = slider->onValueChanged().AddListener([self](float v) {
    if (VolumeSliderView* view = self.get()) view->OnSliderValueChanged(v);
  });
}

void VolumeSliderView::ApplyMaximum() {
  if (Check("ApplyMaximum")) slider->set_maxValue(VolumeMath::DecibelToLinear(config->MaxVolume));
}

void VolumeSliderView::ApplyMinimum() {
  if (Check("ApplyMinimum")) slider->set_minValue(kMinimumLinear);
}

void VolumeSliderView::LoadValue() {
  if (!Check("LoadValue")) return;
  hasSavedSettings_ = VolumeMath::HasSavedSettings();
  handler_ = VolumeMath::Handler(config->Channel);
  if (!handler_) {
    engine::Debug::LogError("VolumeSliderView.LoadValue on '" + name() + "': channel " +
                            std::to_string(static_cast<int>(config->Channel)) + " has no volume handler");
    return;
  }
  Refresh();
}

void VolumeSliderView::Refresh() {
  if (!handler_) return;
  const float db = handler_->GetVolume();
  handler_->InitState(db);
  if (hasSavedSettings_) SetSliderFromDecibels(db);
  else ResetFromMixer();
}

void VolumeSliderView::ResetFromMixer() {
  if (!Check("ResetFromMixer")) return;
  AudioMixerService* mixer = AudioMixerVolumes::Instance();
  if (!mixer) {
    engine::Debug::LogError("VolumeSliderView.ResetFromMixer: the audio mixer service is missing");
    return;
  }
  const float db = mixer->GetVolume(config->Channel);
  SetSliderFromDecibels(db);
  if (handler_) handler_->SetVolume(db);
}

void VolumeSliderView::SetSliderFromDecibels(float db) {
  if (Check("SetSliderFromDecibels")) slider->set_value(VolumeMath::DecibelToLinear(db));
}

void VolumeSliderView::StoreVolume(float db) {
  if (handler_) handler_->SetVolume(db);
}

void VolumeSliderView::OnSliderValueChanged(float linear) {
  if (!config) return;
  const float db = VolumeMath::LinearToDecibel(linear);
  if (AudioMixerService* mixer = AudioMixerVolumes::Instance()) {
    mixer->SetVolume(config->Channel, db);
  } else {
    engine::Debug::LogError("VolumeSliderView: the audio mixer service is missing");
    return;
  }
  if (handler_) {
    handler_->SetVolume(db);
    handler_->UpdateState(db);
  }
  if (preview) preview->Play();
}

void VolumeSliderView::ReleaseSlider() {
  if (slider) slider->onValueChanged().RemoveAllListeners();
  listener_ = 0;
}

void SettingsSaver::Save() {
  SettingsService* settings = UserSettingsStore::Instance();
  if (!settings) {
    engine::Debug::LogError("SettingsSaver.Save: the settings service is missing");
    return;
  }
  settings->Save();
}

}  // namespace game
