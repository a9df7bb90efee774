#pragma once
// Named stopwatches for analytics: how long a screen was open or a level attempt lasted.
// Time comes from the engine's realtime clock (monotonic, unaffected by the time scale or the wall
// clock). Main thread only.
#include <string>
#include <unordered_map>

namespace game {

class AnalyticsTimerRegistry {
 public:
  // The name's accumulated time becomes 0 and it runs from now.
  void Start(const std::string& name);
  // Folds the running stretch into the accumulated time and stops the timer; a stopped or
  // unknown name is left alone.
  void Pause(const std::string& name);
  // Starts a stopped timer, or folds the stretch of a running one and runs on from now. A name
  // that was never started runs without an accumulated entry, so it still takes as 0.
  void Resume(const std::string& name);
  // Seconds so far, the running stretch included, then the name is forgotten; 0 for a name
  // without accumulated time.
  double TakeElapsed(const std::string& name);

  bool IsRunning(const std::string& name) const { return running_.count(name) != 0; }
  void Clear();

  // Seconds on the clock the timers use.
  static double Now();

 private:
  static double Stretch(double start);

  std::unordered_map<std::string, double> accumulated_;
  std::unordered_map<std::string, double> running_;  // name -> start of the current stretch
};

}  // namespace game
