/*
 * Prints a run's events as they happen, one line each, stamped with frame and time. The
 * constructor subscribes to the log, to scene loads and to scene unloads, and the destructor drops
 * all three. The callbacks hold `this`, which is why the object can't be copied and must outlive
 * its subscriptions. All output passes through Line.
 */
#include "app/Transcript.h"

#include <fmt/format.h>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace app {

namespace {
const char* Kind(engine::LogType t) {
  switch (t) {
    case engine::LogType::Error: return "error";
    case engine::LogType::Assert: return "assert";
    case engine::LogType::Warning: return "warning";
    case engine::LogType::Log: return "log";
    case engine::LogType::Exception: return "exception";
  }
  return "log";
}
// Lower is more severe, as the engine orders log types (Exception counts as an error).
int Severity(engine::LogType t) {
  switch (t) {
    case engine::LogType::Exception:
    case engine::LogType::Error: return 0;
    case engine::LogType::Assert: return 1;
    case engine::LogType::Warning: return 2;
    case engine::LogType::Log: return 3;
  }
  return 3;
}
}  // namespace

Transcript::Transcript(std::FILE* out, engine::LogType minimum) : out_(out), minimum_(minimum) {
  sink_ = engine::Debug::AddSink([this](engine::LogType type, std::string_view msg) {
    // Counted before the filter, so errors() doesn't depend on the minimum. With a minimum of
    // Warning (2), severities 0 to 2 are printed and plain log lines (3) are dropped.
    if (Severity(type) == 0) ++errors_;
    if (Severity(type) <= Severity(minimum_)) Line(Kind(type), msg);
  });
  loaded_ = engine::SceneManager::sceneLoaded().Add([this](engine::Scene s, engine::LoadSceneMode mode) {
    Line("scene", fmt::format("loaded {} (build index {}{})", s.name(), s.buildIndex(),
                              mode == engine::LoadSceneMode::Additive ? ", additive" : ""));
  });
  unloaded_ = engine::SceneManager::sceneUnloaded().Add(
      [this](engine::Scene s) {
        if (s.buildIndex() >= 0) Line("scene", fmt::format("unloaded {}", s.name()));
      });
}

Transcript::~Transcript() {
  engine::Debug::RemoveSink(sink_);
  engine::SceneManager::sceneLoaded().Remove(loaded_);
  engine::SceneManager::sceneUnloaded().Remove(unloaded_);
}

void Transcript::Line(std::string_view kind, std::string_view text) {
  ++lines_;
  fmt::print(out_, "[frame {:>5} | {:>7.2f}s] {:<7} {}\n", engine::Time::frameCount(), engine::Time::unscaledTime(),
             kind, text);
  // Flushed line by line, so the record up to that point survives if the process dies.
  std::fflush(out_);
}

}  // namespace app
