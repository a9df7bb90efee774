#pragma once
// A sound's data, headless: nothing is decoded or heard, only the length and format are kept, which is
// what playback on the simulated clock needs.
//
// File "<name>.clip" under assets/ (the clip's name is the file's stem):
//   {"length": 1.25, "channels": 1, "frequency": 44100}
// "length" is in seconds (required, finite, not negative); "channels" (1 to 8) and "frequency" (Hz,
// above 0) default to 1 and 44100. The clip holds round(length * frequency) sample frames.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

enum class AudioDataLoadState { Unloaded = 0, Loading = 1, Loaded = 2, Failed = 3 };

class AudioClip final : public Object {
 public:
  static constexpr int kDefaultFrequency = 44100;
  static constexpr int kMaxChannels = 8;

  AudioClip() = default;

  // Seconds: samples / frequency.
  float length() const { return frequency_ > 0 ? static_cast<float>(static_cast<double>(samples_) / frequency_) : 0.f; }
  double lengthAsDouble() const { return frequency_ > 0 ? static_cast<double>(samples_) / frequency_ : 0.0; }
  // Sample frames (per channel).
  int samples() const { return samples_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }

  // Sample data: kept apart from the description, loaded on request and dropped again. Load answers
  // whether the data is there (a clip with no samples has none to load and fails).
  bool LoadAudioData() {
    loadState_ = samples_ > 0 ? AudioDataLoadState::Loaded : AudioDataLoadState::Failed;
    return loadState_ == AudioDataLoadState::Loaded;
  }
  bool UnloadAudioData() {
    loadState_ = AudioDataLoadState::Unloaded;
    return true;
  }
  AudioDataLoadState loadState() const { return loadState_; }

  // A clip made at run time, owned by the world (end it with Object::Destroy). Null, with an error
  // logged, for a negative length, channels outside 1..8 or a frequency not above 0.
  static AudioClip* Create(std::string name, int lengthSamples, int channels, int frequency, bool stream = false);
  // A clip from its description (the file format); null, with an error logged, when the text is not one.
  static std::unique_ptr<AudioClip> Parse(std::string name, std::string_view description);

 private:
  static std::unique_ptr<AudioClip> Make(std::string name, long long samples, int channels, int frequency);
  int samples_ = 0;
  int channels_ = 1;
  int frequency_ = kDefaultFrequency;
  AudioDataLoadState loadState_ = AudioDataLoadState::Unloaded;
};

}  // namespace engine
