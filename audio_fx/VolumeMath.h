#pragma once
// The one decibel rule of the game: -80 dB is silence, 0 dB the mixer's unity level, and a level at or
// below -77 dB counts as muted. Everything that converts or tests volume levels goes through here.
#include <cmath>

namespace game {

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
};

}  // namespace game
