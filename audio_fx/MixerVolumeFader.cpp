/*
 * Lowers the music and effects channels to a fraction of their captured levels and raises them
 * again. Duck captures first and then fades; the restore reuses that capture, so it depends on an
 * earlier successful one. Each fade is a single write of both levels, not a change over time.
 */
#include "audio_fx/MixerVolumeFader.h"

#include "audio_fx/AudioMixerVolumes.h"
#include "audio_fx/VolumeMath.h"
#include "core/DuckingGate.h"
#include "core/ServiceLocator.h"
#include "engine/core/Debug.h"
#include "engine/math/Mathf.h"
#include "persistence/UserSettingsStore.h"

namespace game {

bool MixerVolumeFader::GateAllows() {
  DuckingGate* gate = ServiceLocator<DuckingGate>::Get();
  return !gate || gate->IsDuckingAllowed();
}

void MixerVolumeFader::CaptureLevels() {
  if (VolumeMath::HasSavedSettings()) {
    SettingsService* settings = UserSettingsStore::Instance();
    musicLevel_ = settings->GetChannelVolume1();
    effectsLevel_ = settings->GetChannelVolume0();
  } else {
    AudioMixerService* mixer = AudioMixerVolumes::Instance();
    if (!mixer) {
      engine::Debug::LogError("MixerVolumeFader.CaptureLevels: the audio mixer service is missing");
      return;
    }
    musicLevel_ = mixer->GetVolume(VolumeChannel::MusicVolume);
    effectsLevel_ = mixer->GetVolume(VolumeChannel::EffectsVolume);
  }
  // Reached only once both levels are read, so a missing mixer does not mark a capture as made.
  captured_ = true;
}

void MixerVolumeFader::ApplyFade(float t) {
  AudioMixerService* mixer = AudioMixerVolumes::Instance();
  if (!mixer) {
    engine::Debug::LogError("MixerVolumeFader.ApplyFade: the audio mixer service is missing");
    return;
  }
  mixer->SetVolume(VolumeChannel::MusicVolume, engine::Mathf::Lerp(VolumeMath::kSilenceDb, musicLevel_, t));
  mixer->SetVolume(VolumeChannel::EffectsVolume, engine::Mathf::Lerp(VolumeMath::kSilenceDb, effectsLevel_, t));
}

// A captured level of 0 dB ducks to -80 + 80 * 0.75 = -20 dB, and one of -20 dB to -35 dB.
void MixerVolumeFader::Duck() {
  if (!ducked_) CaptureLevels();
  if (!captured_) return;
  ApplyFade(kDuckedFraction);
  ducked_ = true;
}

void MixerVolumeFader::DuckIfAllowed() {
  if (GateAllows()) Duck();
}

void MixerVolumeFader::RestoreIfAllowed() {
  if (!GateAllows()) return;
  if (!captured_) {
    engine::Debug::LogWarning("MixerVolumeFader.RestoreIfAllowed: nothing was ducked; the levels stay");
    return;
  }
  ApplyFade(1.f);
  // Lets the next Duck capture afresh, picking up levels the user has changed since.
  ducked_ = false;
}

}  // namespace game
