#pragma once
// The mixer volume service: writes and reads the game mixer's exposed volume parameters.
#include <string_view>

#include "audio_fx/AudioMixerService.h"
#include "core/Singleton.h"
#include "engine/audio/AudioMixer.h"

namespace game {

class AudioMixerVolumes : public Singleton<AudioMixerVolumes, AudioMixerService>, public AudioMixerService {
 public:
  static constexpr std::string_view kSingletonPrefab = "AudioMixerManager";

  // Nothing to set up: the mixer is the prefab's.
  void Initialize(const ServiceArgs& args) override;
  using IGameService::Initialize;

  float GetVolume(VolumeChannel channel) override;
  void SetVolume(VolumeChannel channel, float db) override;
  void ApplySettings(const UserSettingsData& settings) override;

  void Serialize(engine::Archive& a) override { a("mixer", mixer); }

  engine::Ref<engine::AudioMixer> mixer;
};

}  // namespace game
