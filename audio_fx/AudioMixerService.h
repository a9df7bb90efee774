#pragma once
// Contract of the mixer volume service: channel levels in decibels and the stored settings applied.
#include "core/IGameService.h"
#include "audio_fx/VolumeChannel.h"
#include "persistence/UserSettingsData.h"

namespace game {

class AudioMixerService : public virtual IGameService {
 public:
  // The channel's level; 0 when the mixer has no such parameter.
  virtual float GetVolume(VolumeChannel channel) = 0;
  // Nothing happens when the mixer has no such parameter.
  virtual void SetVolume(VolumeChannel channel, float db) = 0;
  // Music first, then effects, then voice.
  virtual void ApplySettings(const UserSettingsData& settings) = 0;

  // The running service for code that cannot name its implementation (the settings store sits below
  // the audio library): the implementation's Singleton.Instance, once RegisterAudioTypes has run.
  static AudioMixerService* Locate() { return s_locate ? s_locate() : nullptr; }
  static void SetLocator(AudioMixerService* (*locate)()) { s_locate = locate; }

 private:
  static inline AudioMixerService* (*s_locate)() = nullptr;
};

}  // namespace game
