/*
 * Turns the time between hits into a score multiplier and announces each rise to x2 or x4. The
 * multiplier is raised before ShowNotice runs, because the notice takes its text and record from
 * the new value, and it stays raised when the notice has to be skipped.
 */
#include "persistence/ScoreComboMultiplier.h"

#include <string>

#include "core/LocalizationAccess.h"
#include "core/ServiceLocator.h"
#include "engine/core/Debug.h"
#include "engine/core/StringFormat.h"
#include "ui/UiPanelIds.h"
#include "ui/UiPanelService.h"

namespace game {

ScoreComboMultiplier::ScoreComboMultiplier() {
  DoubleNotice.style = kNoticeStyle;
  QuadrupleNotice.style = kNoticeStyle;
}

void ScoreComboMultiplier::RegisterHit() {
  Now = engine::DateTime::Now();
  const double elapsed = static_cast<double>(Now.Ticks() - LastHit.Ticks()) / engine::TimeSpan::TicksPerSecond;
  // A gap of 7 seconds at x2 clears the count but keeps x2; a gap of 12 seconds clears both.
  if (elapsed >= kStreakSeconds) {
    HitCount = 0;
    if (elapsed >= kResetSeconds) Value = 1;
  }
  // HitCount still excludes the current hit here: the third hit sees 2 and gives x2, the fifth
  // sees 4 and gives x4.
  if (Value != 4 && HitCount > 3) {
    Value = 4;
    ShowNotice();
  } else if (Value == 1 && HitCount > 1) {
    Value = 2;
    ShowNotice();
  }
  HitCount += 1;
  LastHit = Now;
}

void ScoreComboMultiplier::ShowNotice() {
  LocalizationService* localization = LocalizationAccess::Get();
  if (!localization) {
    engine::Debug::LogError("ScoreComboMultiplier: the localization service is missing; the x" +
                            std::to_string(Value) + " notice is skipped");
    return;
  }
  InGameMessageArgs& notice = Value == 4 ? QuadrupleNotice : DoubleNotice;
  notice.text = engine::StringFormat(localization->Translate(kNoticeKey), Value);
  UiPanelService* panels = ServiceLocator<UiPanelService>::Get();
  if (!panels) {
    engine::Debug::LogError("ScoreComboMultiplier: the panel service is missing; the x" + std::to_string(Value) +
                            " notice is skipped");
    return;
  }
  panels->Open(UiPanelIds::InGameMessage, notice, ServiceArgs{});
}

}  // namespace game
