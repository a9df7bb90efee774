#pragma once
// Set next to a volume slider: the channel it controls and its top level.
// Fields: "Channel": "MusicVolume" (or 0, 1, 5), "MaxVolume": 0 (dB, 0 to 20).
#include <algorithm>

#include "audio_fx/VolumeChannel.h"
#include "engine/core/Component.h"
#include "engine/core/EnumField.h"

namespace game {

class VolumeChannelConfig : public engine::Component {
 public:
  static constexpr float kMaxVolumeLimit = 20.f;
  // Mixer volume is changing from -80 to 20 dB. Here is posible to set max volume value between 0 and 20 dB.
  static constexpr const char* kMaxVolumeTooltip =
      "Mixer volume is changing from -80 to 20 dB. Here is posible to set max volume value between 0 and 20 dB.";

  void Serialize(engine::Archive& a) override {
    engine::EnumField(a, "Channel", Channel);
    a("MaxVolume", MaxVolume);
    if (a.reading()) MaxVolume = std::clamp(MaxVolume, 0.f, kMaxVolumeLimit);
  }

  VolumeChannel Channel = VolumeChannel::EffectsVolume;
  float MaxVolume = 0.f;
};

}  // namespace game
