// Registers the music player, the interface sound bank, the volume sliders and the mixer ducking, and
// installs the two audio services where code below the audio library finds them.
#include "audio_fx/AudioTypes.h"
#include "audio_fx/MixerVolumeFader.h"
#include "audio_fx/MusicPlayer.h"
#include "audio_fx/OneShotSoundBank.h"
#include "audio_fx/PreviewSoundSource.h"
#include "audio_fx/VolumeChannelConfig.h"
#include "audio_fx/VolumeSliderView.h"
#include "core/ServiceLocator.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void RegisterMusicTypes() {
  engine::TypeRegistry::Register<MusicPlayer>("MusicPlayer");
  engine::TypeRegistry::Register<OneShotSoundBank>("OneShotSoundBank");
  engine::TypeRegistry::Register<PreviewSoundSource>("PreviewSoundSource");
  engine::TypeRegistry::Register<MixerVolumeFader>("MixerVolumeFader");
  engine::TypeRegistry::Register<VolumeChannelConfig>("VolumeChannelConfig");
  engine::TypeRegistry::Register<VolumeSliderView>("VolumeSliderView");
  engine::TypeRegistry::Register<SettingsSaver>("SettingsSaver");
  ServiceLocator<UiSoundCues>::SetSource(&OneShotSoundBank::Instance);
  ServiceLocator<BackgroundMusicService>::SetSource(&MusicPlayer::Instance);
}

}  // namespace game
