/*
 * Create and Parse build a clip under the same length rule and differ in who owns it: Create hands
 * it to the world and returns a plain pointer, while Parse gives it to the caller. Both refuse a
 * bad length before a clip exists, with an error logged and null returned.
 */
#include "engine/video/VideoClip.h"

#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Infinity would pass the comparison with 0, so isfinite is needed to keep it out.
bool ValidLength(double seconds) { return std::isfinite(seconds) && seconds > 0.0; }
}  // namespace

VideoClip* VideoClip::Create(std::string name, double lengthSeconds) {
  if (!ValidLength(lengthSeconds)) {
    Debug::LogError("VideoClip '" + name + "': the length must be a finite number of seconds above 0");
    return nullptr;
  }
  auto clip = std::make_unique<VideoClip>();
  clip->set_name(std::move(name));
  clip->length_ = lengthSeconds;
  return static_cast<VideoClip*>(World::Adopt(std::move(clip)));
}

std::unique_ptr<VideoClip> VideoClip::Parse(std::string name, std::string_view description) {
  // With exceptions off, bad text gives a discarded value, which is tested below.
  const Json doc = Json::parse(description.begin(), description.end(), nullptr, false);
  // Captures name by reference, so name may be moved from only after the last possible failure.
  const auto fail = [&](const std::string& why) -> std::unique_ptr<VideoClip> {
    Debug::LogError("VideoClip '" + name + "': " + why + " (expected {\"length\": seconds})");
    return nullptr;
  };
  if (doc.is_discarded() || !doc.is_object()) return fail("not a clip description");
  auto length = doc.find("length");
  if (length == doc.end() || !length->is_number()) return fail("\"length\" is missing or not a number");
  const double seconds = length->get<double>();
  if (!ValidLength(seconds)) return fail("\"length\" must be a finite number of seconds above 0");
  auto clip = std::make_unique<VideoClip>();
  clip->set_name(std::move(name));
  clip->length_ = seconds;
  return clip;
}

}  // namespace engine
