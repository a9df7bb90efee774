#pragma once
// The analytics of the current level attempt: its counters and its level timer, and the table of
// fields that the level-fail and level-complete events carry. Main thread only.
#include <string>
#include <string_view>

#include "engine/analytics/AnalyticsEventRecord.h"
#include "persistence/AnalyticsCounterStore.h"
#include "persistence/AnalyticsTimerRegistry.h"

namespace game {

// A table of field name -> value (number, text or bool), in insertion order.
using AnalyticsFields = engine::GAFields;

struct AnalyticsSessionReport {
  std::string LevelText;   // "Level_<n>"
  AnalyticsFields Fields;  // every counter, then the level time in seconds as text
};

class AnalyticsSession {
 public:
  static constexpr std::string_view kLevelTimerName = "LevelTime";

  // The timers are the run's registry and are not owned; without them the timer steps log an error.
  AnalyticsSession(int level, AnalyticsCounterStore counters, AnalyticsTimerRegistry* timers);

  // Another level clears every counter; the same level again (a retry) zeroes the counters that
  // reset on retry. Either way the level timer restarts at 0.
  void OnLevel(int level);
  void Increment(const std::string& name, int resetOnRetry) { counters_.Increment(name, resetOnRetry); }
  void PauseLevelTimer();
  void ResumeLevelTimer();
  void StartLevelTimer();
  double TakeLevelElapsed();

  // Takes the level time (the timer is forgotten) and lists every counter.
  AnalyticsSessionReport BuildReport();

  int Level() const { return level_; }
  const AnalyticsCounterStore& Counters() const { return counters_; }

  // "Level <n> analytics", one "<key>: <value>" line per entry, "End of level <n>", each ending in "\n".
  static std::string DumpText(int level, const AnalyticsFields& table);
  // "12.50": seconds with two decimals.
  static std::string FormatSeconds(double seconds);
  static std::string FormatLevel(int level);

 private:
  AnalyticsTimerRegistry* Timers(const char* step);

  int level_ = 0;
  AnalyticsCounterStore counters_;
  AnalyticsTimerRegistry* timers_ = nullptr;
};

}  // namespace game
