/*
 * Registers the player and the clip by type name and routes files ending in .video to
 * VideoClip::Parse.
 */
#include <filesystem>

#include "engine/core/Assets.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

void RegisterVideoTypes() {
  TypeRegistry::Register<VideoPlayer>("VideoPlayer");
  TypeRegistry::Register<VideoClip>("VideoClip");
  // "<name>.video": {"length": seconds} (see VideoClip.h).
  AssetDatabase::RegisterLoader(
      ".video",
      [](const std::string& path, const std::string& text) -> std::unique_ptr<Object> {
        // The stem drops folder and extension: "video/Intro.video" names the clip "Intro". A null
        // from Parse is passed on.
        return VideoClip::Parse(std::filesystem::path(path).stem().string(), text);
      },
      typeid(VideoClip));
}

}  // namespace engine
