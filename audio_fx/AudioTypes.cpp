#include "audio_fx/AudioTypes.h"

#include "audio_fx/AudioMixerVolumes.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void RegisterAudioTypes() {
  engine::TypeRegistry::Register<AudioMixerVolumes>("AudioMixerVolumes");
  AudioMixerService::SetLocator([]() -> AudioMixerService* { return AudioMixerVolumes::Instance(); });
}

}  // namespace game
