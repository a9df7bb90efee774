#pragma once
// The one decibel rule of the game: -80 dB is silence, 0 dB the mixer's unity level, and a level at or
// below -77 dB counts as muted. Everything that converts or tests volume levels goes through here.
#include <cmath>

#include "audio_fx/VolumeChannel.h"

namespace game {

class VolumeChannelHandler;

class VolumeMath {
 public:
  static constexpr float kSilenceDb = -80.f;
  static constexpr float kMutedAtOrBelowDb = -77.f;

  static constexpr bool IsMuted(float db) { return db <= kMutedAtOrBelowDb; }

  // 10 ^ (dB / 20); a level that is not a number counts as silence.
  static float DecibelToLinear(float db) {
    if (std::isnan(db)) db = kSilenceDb;
    return std::pow(10.f, db / 20.f);
  }
  // 20 * log10(x), never below silence: 0, negative and not-a-number give -80 dB.
  static float LinearToDecibel(float x) {
    if (!(x > 0.f)) return kSilenceDb;
    const float db = 20.f * std::log10(x);
    return db < kSilenceDb ? kSilenceDb : db;
  }
  // scale * log_base(level): the music crossfade's level curve (30 * log10 by default, so 0.0001 gives
  // -120 dB and 1 gives 0 dB). Levels at or below 0 and bad bases give the level of 0.0001.
  static float ScaledLogLevel(float level, float scale, float base) {
    if (!(base > 0.f) || base == 1.f) base = 10.f;
    if (!(level > 0.f)) level = 0.0001f;
    return scale * std::log(level) / std::log(base);
  }

  // The one handler of a channel for the whole run (music, effects, voice); null for other channels.
  // Defined with the handlers in the audio library (VolumeChannelHandler.cpp).
  static VolumeChannelHandler* Handler(VolumeChannel channel);
  // The settings service has a stored settings record (false, logged, without the service).
  static bool HasSavedSettings();
};

}  // namespace game
