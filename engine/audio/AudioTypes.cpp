/*
 * Makes the audio classes known to the engine: TypeRegistry gets each under a string name, such as
 * the "AudioSource" a scene writes as a component type, and AssetDatabase gets one text parser for
 * .mixer files and one for .clip files.
 */
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterAudioTypes() {
  TypeRegistry::Register<AudioMixer>("AudioMixer");
  TypeRegistry::Register<AudioMixerGroup>("AudioMixerGroup");
  AssetDatabase::RegisterLoader(
      ".mixer",
      [](const std::string& path, const std::string& text) -> std::unique_ptr<Object> {
        // The asset is named after its file without folder or extension: "audio/Game.mixer" gives
        // "Game".
        return AudioMixer::Parse(std::filesystem::path(path).stem().string(), text);
      },
      typeid(AudioMixer));
  TypeRegistry::Register<AudioSource>("AudioSource");
  TypeRegistry::Register<AudioClip>("AudioClip");
  // "<name>.clip": {"length": seconds, "channels": 1, "frequency": 44100} (see AudioClip.h).
  AssetDatabase::RegisterLoader(
      ".clip",
      [](const std::string& path, const std::string& text) -> std::unique_ptr<Object> {
        return AudioClip::Parse(std::filesystem::path(path).stem().string(), text);
      },
      typeid(AudioClip));
}

}  // namespace engine
