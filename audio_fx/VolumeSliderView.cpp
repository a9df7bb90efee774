/*
 * Binds a slider in linear amplitude to a channel whose level is kept in decibels. Loading runs
 * from the stored level, or the mixer when no settings are saved, through DecibelToLinear to the
 * slider. A drag runs the other way: LinearToDecibel, then the mixer, the stored level, the mute
 * state and the preview. The slider and config references are checked again in the steps that use
 * them, so a missing one logs an error and skips that step.
 */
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
  // Dropping the old listener first keeps a repeated call from adding a second one, whose
  // predecessor could no longer be removed once listener_ is overwritten.
  ReleaseSlider();
  // The listener holds a Ref and looks the view up at each call, so a destroyed view is skipped.
  engine::Ref<VolumeSliderView> self(this);
  listener_ = slider->onValueChanged().AddListener([self](float v) {
    if (VolumeSliderView* view = self.get()) view->OnSliderValueChanged(v);
  });
  listenedSlider_ = slider;
}

void VolumeSliderView::ApplyMaximum() {
  // The limit is set in amplitude: a MaxVolume of 0 dB gives 1, and 20 dB gives 10.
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
  // The handler learns the loaded state silently, so the first drag notifies only if it crosses
  // the threshold.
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
  // Example: 0.5 gives about -6 dB, which is set on the mixer and stored; a channel that was
  // already audible gets no mute call.
  const float db = VolumeMath::LinearToDecibel(linear);
  if (AudioMixerService* mixer = AudioMixerVolumes::Instance()) {
    mixer->SetVolume(config->Channel, db);
  } else {
    engine::Debug::LogError("VolumeSliderView: the audio mixer service is missing");
    // Leaving here keeps the stored level and the mute state as they were when the mixer could not
    // take the change.
    return;
  }
  if (handler_) {
    handler_->SetVolume(db);
    handler_->UpdateState(db);
  }
  if (preview) preview->Play();
}

void VolumeSliderView::ReleaseSlider() {
  // Only this view's own listener, on the slider it was added to: other components may be bound to the
  // same slider, and listener ids are per slider.
  if (engine::Slider* s = listenedSlider_.get(); s && listener_ != 0) s->onValueChanged().RemoveListener(listener_);
  listenedSlider_ = nullptr;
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
