/*
 * Translates each VolumeChannel into a mixer parameter name and reads or writes its level on the
 * serialized mixer. GetVolume, SetVolume and ApplySettings log an error when no mixer is set; the
 * read then gives 0.
 */
#include "audio_fx/AudioMixerVolumes.h"

#include "engine/core/Debug.h"

namespace game {

namespace {
constexpr const char* kNoMixer = "AudioMixerVolumes: no audio mixer is set";
}

void AudioMixerVolumes::Initialize(const ServiceArgs&) {}

float AudioMixerVolumes::GetVolume(VolumeChannel channel) {
  if (!mixer) {
    engine::Debug::LogError(kNoMixer);
    return 0.f;
  }
  float db = 0.f;
  if (!mixer->GetFloat(VolumeChannelParameter(channel), db)) return 0.f;
  return db;
}

void AudioMixerVolumes::SetVolume(VolumeChannel channel, float db) {
  if (!mixer) {
    engine::Debug::LogError(kNoMixer);
    return;
  }
  mixer->SetFloat(VolumeChannelParameter(channel), db);
}

void AudioMixerVolumes::ApplySettings(const UserSettingsData& settings) {
  // Checked here as well, so a missing mixer logs one error instead of three from the SetVolume
  // calls.
  if (!mixer) {
    engine::Debug::LogError(kNoMixer);
    return;
  }
  SetVolume(VolumeChannel::MusicVolume, settings.ChannelVolume1);
  SetVolume(VolumeChannel::EffectsVolume, settings.ChannelVolume0);
  SetVolume(VolumeChannel::VoiceVolume, settings.ChannelVolume5);
}

}  // namespace game
