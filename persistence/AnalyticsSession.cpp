/*
 * Keeps the counters and the timer of one level attempt and turns them into the fields of a
 * report. OnLevel prepares the counters and starts the timer, the pause and resume calls bracket
 * the time that should not count, and BuildReport ends the timing and gathers the result. The
 * level time lives in the registry passed in, which must outlive the session.
 */
#include "persistence/AnalyticsSession.h"

#include <fmt/format.h>

#include <utility>

#include "core/LevelUtility.h"
#include "engine/core/Debug.h"

namespace game {

namespace {
const std::string& LevelTimer() {
  static const std::string name(AnalyticsSession::kLevelTimerName);
  return name;
}
}  // namespace

AnalyticsSession::AnalyticsSession(int level, AnalyticsCounterStore counters, AnalyticsTimerRegistry* timers)
    : level_(level), counters_(std::move(counters)), timers_(timers) {}

// The result may be null; the callers then skip their step, and TakeLevelElapsed returns 0.
AnalyticsTimerRegistry* AnalyticsSession::Timers(const char* step) {
  if (!timers_) engine::Debug::LogError(fmt::format("AnalyticsSession.{}: the session has no timer registry", step));
  return timers_;
}

void AnalyticsSession::OnLevel(int level) {
  if (level != level_) {
    level_ = level;
    counters_.Clear();
  } else {
    counters_.ResetRetryCounters();
  }
  StartLevelTimer();
}

void AnalyticsSession::StartLevelTimer() {
  if (auto* t = Timers("StartLevelTimer")) t->Start(LevelTimer());
}

void AnalyticsSession::PauseLevelTimer() {
  if (auto* t = Timers("PauseLevelTimer")) t->Pause(LevelTimer());
}

void AnalyticsSession::ResumeLevelTimer() {
  if (auto* t = Timers("ResumeLevelTimer")) t->Resume(LevelTimer());
}

double AnalyticsSession::TakeLevelElapsed() {
  auto* t = Timers("TakeLevelElapsed");
  return t ? t->TakeElapsed(LevelTimer()) : 0.0;
}

AnalyticsSessionReport AnalyticsSession::BuildReport() {
  const double seconds = TakeLevelElapsed();
  AnalyticsSessionReport report;
  report.Fields = AnalyticsFields::object();
  for (const std::string& name : counters_.Keys()) report.Fields[name] = counters_.GetCount(name);
  // Written after the counters, so a counter that is itself named "LevelTime" is replaced by the
  // time. Without a running or paused timer the text is "0.00".
  report.Fields[LevelTimer()] = FormatSeconds(seconds);
  report.LevelText = FormatLevel(level_);
  return report;
}

std::string AnalyticsSession::FormatSeconds(double seconds) { return fmt::format("{:.2f}", seconds); }

std::string AnalyticsSession::FormatLevel(int level) { return fmt::format("{}{}", LevelUtility::kLevelPrefix, level); }

// Text values are written bare, since dump would put them in quotes; numbers and bools go through
// dump. A table that is not an object gives only the first and last lines.
std::string AnalyticsSession::DumpText(int level, const AnalyticsFields& table) {
  std::string text = fmt::format("Level {} analytics\n", level);
  if (table.is_object())
    for (auto it = table.begin(); it != table.end(); ++it)
      text += fmt::format("{}: {}\n", it.key(), it.value().is_string() ? it.value().get<std::string>() : it.value().dump());
  text += fmt::format("End of level {}\n", level);
  return text;
}

}  // namespace game
