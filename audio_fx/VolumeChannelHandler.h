#pragma once
// Per-channel volume handlers: each stores its channel's level in the user settings and reacts once
// when the level crosses the mute threshold (VolumeMath::IsMuted, -77 dB or lower):
//   effects (0): GameEvents::SoundSettingChanged(muted), which every SoundPlayer follows;
//   music (1):   BackgroundMusicService::SetMuted(muted), through ServiceLocator<BackgroundMusicService>;
//   voice (5):   nothing (voice lines ask the settings before each line).
// One handler per channel for the whole run (VolumeMath::Handler), shared by every slider of that
// channel; a world reset starts them afresh. Main thread only.
#include <cstdint>

#include "audio_fx/VolumeChannel.h"

namespace game {

class VolumeChannelHandler {
 public:
  enum MuteState : int32_t { kUnset = 0, kMuted = 1, kAudible = 2 };

  virtual ~VolumeChannelHandler() = default;
  virtual void SetMuted(bool muted) = 0;
  // The stored level (0 dB, logged, without the settings service).
  virtual float GetVolume() = 0;
  virtual void SetVolume(float db) = 0;
  virtual VolumeChannel channel() const = 0;

  // Takes the level's state without notifying.
  void InitState(float db);
  // Notifies SetMuted when the level's state differs from the kept one (always after construction).
  void UpdateState(float db);
  int32_t muteState() const { return muteState_; }
  void ResetState() { muteState_ = kUnset; }

 private:
  int32_t muteState_ = kUnset;
};

class EffectsVolumeHandler final : public VolumeChannelHandler {
 public:
  void SetMuted(bool muted) override;
  float GetVolume() override;
  void SetVolume(float db) override;
  VolumeChannel channel() const override { return VolumeChannel::EffectsVolume; }
};

class MusicVolumeHandler final : public VolumeChannelHandler {
 public:
  void SetMuted(bool muted) override;
  float GetVolume() override;
  void SetVolume(float db) override;
  VolumeChannel channel() const override { return VolumeChannel::MusicVolume; }
};

class VoiceVolumeHandler final : public VolumeChannelHandler {
 public:
  void SetMuted(bool) override {}
  float GetVolume() override;
  void SetVolume(float db) override;
  VolumeChannel channel() const override { return VolumeChannel::VoiceVolume; }
};

}  // namespace game
