#pragma once
// Owner of the run's one timer registry (screen and dialog timers, the level timer). Main thread only.
#include <string>

#include "persistence/AnalyticsTimerRegistry.h"

namespace game {

class AnalyticsTracker {
 public:
  static AnalyticsTimerRegistry& Registry();
  static void StartTimer(const std::string& name) { Registry().Start(name); }
  static void PauseTimer(const std::string& name) { Registry().Pause(name); }
  static void ResumeTimer(const std::string& name) { Registry().Resume(name); }
  // Forgets the timer; the time is dropped.
  static void TakeElapsed(const std::string& name) { (void)Registry().TakeElapsed(name); }
};

}  // namespace game
