#pragma once
// The kill combo multiplier: the third hit within five seconds of the one before doubles the score,
// the fifth quadruples it; a gap of five seconds restarts the count, a gap of ten also drops the
// multiplier back to 1. Reaching x2 or x4 shows a notice (in-game message panel). Local clock
// (DateTime::Now). Main thread.
#include <cstdint>
#include <string_view>

#include "engine/core/DateTime.h"
#include "ui/InGameMessageArgs.h"

namespace game {

class ScoreComboMultiplier {
 public:
  static constexpr double kStreakSeconds = 5.0;
  static constexpr double kResetSeconds = 10.0;
  static constexpr int kNoticeStyle = 2;
  // Localized text with {0} for the multiplier.
  static constexpr std::string_view kNoticeKey = "ScoreMultiplierNotice";

  ScoreComboMultiplier();

  void RegisterHit();

  uint32_t Value = 1;
  int32_t HitCount = 0;
  engine::DateTime LastHit;  // MinValue before the first hit
  engine::DateTime Now;
  InGameMessageArgs DoubleNotice;
  InGameMessageArgs QuadrupleNotice;

 private:
  // Fills the record of the new value and opens it as the in-game message panel; a missing
  // localization or panel service is logged and the notice skipped.
  void ShowNotice();
};

}  // namespace game
