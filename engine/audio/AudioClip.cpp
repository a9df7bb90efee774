/*
 * Builds clips that carry only a length in sample frames, a channel count and a frequency. Create
 * takes these numbers from its caller and Parse derives them from JSON text; both pass them to
 * Make, which checks the ranges before it allocates. Refused input is logged and comes back as
 * null.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <limits>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace engine {

// The length arrives as a long long so that it can be compared with the int limit before the cast
// narrows it. Zero frames pass, though LoadAudioData then fails for that clip.
std::unique_ptr<AudioClip> AudioClip::Make(std::string name, long long samples, int channels, int frequency) {
  if (samples < 0 || samples > std::numeric_limits<int>::max()) {
    Debug::LogError("AudioClip '" + name + "': the length must be 0 to " +
                    std::to_string(std::numeric_limits<int>::max()) + " sample frames");
    return nullptr;
  }
  if (channels < 1 || channels > kMaxChannels) {
    Debug::LogError("AudioClip '" + name + "': channels must be 1 to " + std::to_string(kMaxChannels));
    return nullptr;
  }
  if (frequency < 1) {
    Debug::LogError("AudioClip '" + name + "': the frequency must be above 0 Hz");
    return nullptr;
  }
  auto clip = std::make_unique<AudioClip>();
  clip->set_name(std::move(name));
  clip->samples_ = static_cast<int>(samples);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  return clip;
}

AudioClip* AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency, bool) {
  std::unique_ptr<AudioClip> clip = Make(std::move(name), lengthSamples, channels, frequency);
  if (!clip) return nullptr;
  return static_cast<AudioClip*>(World::Adopt(std::move(clip)));
}

std::unique_ptr<AudioClip> AudioClip::Parse(std::string name, std::string_view description) {
  const Json doc = Json::parse(description.begin(), description.end(), nullptr, false);
  // Holds the name by reference, so it must not be called once the name has been moved into Make.
  const auto fail = [&](const std::string& why) -> std::unique_ptr<AudioClip> {
    Debug::LogError("AudioClip '" + name + "': " + why +
                    " (expected {\"length\": seconds, \"channels\": 1, \"frequency\": 44100})");
    return nullptr;
  };
  if (doc.is_discarded() || !doc.is_object()) return fail("not a clip description");
  auto length = doc.find("length");
  if (length == doc.end() || !length->is_number()) return fail("\"length\" is missing or not a number");
  const double seconds = length->get<double>();
  if (!std::isfinite(seconds) || seconds < 0) return fail("\"length\" must be a finite number of seconds, not negative");
  int channels = 1;
  int frequency = kDefaultFrequency;
  if (auto it = doc.find("channels"); it != doc.end()) {
    // An absent key keeps the default, but a present one of the wrong type fails the whole clip,
    // and 2.0 is the wrong type here.
    if (!it->is_number_integer()) return fail("\"channels\" is not a whole number");
    channels = it->get<int>();
  }
  if (auto it = doc.find("frequency"); it != doc.end()) {
    if (!it->is_number_integer()) return fail("\"frequency\" is not a whole number");
    frequency = it->get<int>();
  }
  // Tested before the multiplication: a negative frequency would give negative frames, and Make
  // would then blame the length.
  if (frequency < 1) return fail("\"frequency\" must be above 0 Hz");
  // Rounds to the nearest frame: 1.25 s at 44100 Hz gives 55125, and 0.00002 s gives 0.882, so 1
  // frame.
  const double frames = std::llround(seconds * frequency);
  if (frames > std::numeric_limits<int>::max()) return fail("the clip is too long");
  return Make(std::move(name), static_cast<long long>(frames), channels, frequency);
}

}  // namespace engine
