/*
 * Measures named stretches of time with two maps: finished stretches are summed in accumulated_,
 * and running_ holds the start of the current one. A paused name is in the first map only, a
 * started one in both.
 */
#include "persistence/AnalyticsTimerRegistry.h"

#include "engine/core/Time.h"

namespace game {

double AnalyticsTimerRegistry::Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

// A start later than now (only after a clock reset) counts as no time.
double AnalyticsTimerRegistry::Stretch(double start) {
  const double d = Now() - start;
  return d > 0 ? d : 0;
}

void AnalyticsTimerRegistry::Start(const std::string& name) {
  // Also restarts a name that Resume began without accumulated time.
  accumulated_[name] = 0;
  running_[name] = Now();
}

void AnalyticsTimerRegistry::Pause(const std::string& name) {
  auto run = running_.find(name);
  if (run == running_.end()) return;
  // Copied before the erase, which invalidates the iterator.
  const double start = run->second;
  running_.erase(run);
  if (auto acc = accumulated_.find(name); acc != accumulated_.end()) acc->second += Stretch(start);
}

void AnalyticsTimerRegistry::Resume(const std::string& name) {
  auto run = running_.find(name);
  if (run == running_.end()) {
    running_.emplace(name, Now());
    return;
  }
  if (auto acc = accumulated_.find(name); acc != accumulated_.end()) acc->second += Stretch(run->second);
  run->second = Now();
}

// Started at 10, paused at 15, resumed at 20 and taken at 22, a timer gives 5 + 2 = 7.
double AnalyticsTimerRegistry::TakeElapsed(const std::string& name) {
  auto acc = accumulated_.find(name);
  auto run = running_.find(name);
  double result = 0;
  if (acc != accumulated_.end()) {
    result = acc->second;
    if (run != running_.end()) result += Stretch(run->second);
    accumulated_.erase(acc);
  }
  // Also drops a run without an accumulated entry, so the name is forgotten either way.
  if (run != running_.end()) running_.erase(run);
  return result;
}

void AnalyticsTimerRegistry::Clear() {
  accumulated_.clear();
  running_.clear();
}

}  // namespace game
