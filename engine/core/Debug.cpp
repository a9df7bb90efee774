/*
 * Sends each log message through one gate, then to stderr and the registered sinks. The
 * convenience methods all end in Log(type, message), which checks the switch and the filter
 * without locking, then holds the logger's mutex while it writes and calls sinks. Settings are
 * atomics, the sink list is guarded by the mutex, and a per-thread flag keeps sinks from feeding
 * themselves. LogCapture is an ordinary sink that gathers messages into state shared with its
 * callback.
 */
#include "engine/core/Debug.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct SinkEntry {
  int id;
  // Shared so that Log can copy the list without copying callables, and so a callable stays alive
  // if its entry is erased while it runs.
  std::shared_ptr<const Debug::Sink> sink;
};

struct Logger {
  // Recursive because a sink may log, add or remove sinks on the thread that already holds it.
  std::recursive_mutex mutex;  // held while sinks run, so RemoveSink waits for them
  std::vector<SinkEntry> sinks;
  // Starts at 1, which leaves 0 free as AddSink's answer for an empty callable.
  int nextId = 1;
  std::atomic<bool> enabled{true};
  std::atomic<bool> console{true};
  std::atomic<int> filter{static_cast<int>(LogType::Log)};
};

// Never destroyed, so objects logging during static destruction stay safe.
Logger& logger() {
  static Logger* instance = new Logger;
  return *instance;
}

// Set only while its thread holds the logger's mutex. Being per thread, it marks true nesting: a
// message from another thread waits for the mutex and still reaches the sinks.
thread_local bool tInSink = false;

const char* Prefix(LogType type) {
  switch (type) {
    case LogType::Error: return "[error] ";
    case LogType::Assert: return "[assert] ";
    case LogType::Warning: return "[warning] ";
    case LogType::Log: return "[log] ";
    case LogType::Exception: return "[exception] ";
  }
  return "[log] ";
}

void WriteConsole(LogType type, std::string_view message) {
  // The line is assembled first so that prefix, text and newline go out in one write.
  std::string line = Prefix(type);
  line.append(message);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  return "Log";
}

bool Debug::IsLogTypeAllowed(LogType type) {
  Logger& l = logger();
  if (!l.enabled.load(std::memory_order_relaxed)) return false;
  // Exception is 4, so the comparison below would drop it under any filter up to Log. With a
  // filter of Warning (2), Error 0, Assert 1 and Warning 2 pass and Log 3 is dropped.
  if (type == LogType::Exception) return true;
  const int filter = l.filter.load(std::memory_order_relaxed);
  // Needed because 0 to 3 are all <= 4: without it this filter would let everything through.
  if (filter == static_cast<int>(LogType::Exception)) return false;
  return static_cast<int>(type) <= filter;
}

void Debug::Log(LogType type, std::string_view message) {
  if (!IsLogTypeAllowed(type)) return;
  Logger& l = logger();
  std::lock_guard lock(l.mutex);
  if (tInSink) {
    // Logged from inside a sink: the console only, never the sinks again.
    if (l.console.load()) WriteConsole(type, message);
    return;
  }
  if (l.console.load()) WriteConsole(type, message);
  if (l.sinks.empty()) return;
  // A copy, so sinks may add or remove sinks while they run.
  std::vector<std::shared_ptr<const Sink>> sinks;
  sinks.reserve(l.sinks.size());
  for (const auto& e : l.sinks) sinks.push_back(e.sink);
  // Raised only after the copy, whose allocation may throw and would leave the flag stuck. From
  // here to the reset, the catch keeps sink exceptions from skipping it.
  tInSink = true;
  for (const auto& sink : sinks) {
    try {
      (*sink)(type, message);
    } catch (...) {
      // A failing sink must not take the caller down.
    }
  }
  tInSink = false;
}

void Debug::Log(std::string_view message) { Log(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Log(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Log(LogType::Error, message); }
void Debug::LogException(const std::exception& exception) { Log(LogType::Exception, exception.what()); }
void Debug::LogAssertion(std::string_view message) { Log(LogType::Assert, message); }

void Debug::Assert(bool condition, std::string_view message) {
  // Only logs: the caller carries on after a failed condition, and the switch and filter apply as
  // for other messages.
  if (!condition) LogAssertion(message.empty() ? std::string_view("Assertion failed") : message);
}

bool Debug::logEnabled() { return logger().enabled.load(); }
void Debug::set_logEnabled(bool enabled) { logger().enabled.store(enabled); }
LogType Debug::filterLogType() { return static_cast<LogType>(logger().filter.load()); }
void Debug::set_filterLogType(LogType type) { logger().filter.store(static_cast<int>(type)); }
bool Debug::consoleEnabled() { return logger().console.load(); }
void Debug::set_consoleEnabled(bool enabled) { logger().console.store(enabled); }

int Debug::AddSink(Sink sink) {
  // Calling an empty std::function throws, so it is refused here. The id 0 matches no entry if it
  // is later passed to RemoveSink.
  if (!sink) return 0;
  Logger& l = logger();
  std::lock_guard lock(l.mutex);
  const int id = l.nextId++;
  l.sinks.push_back({id, std::make_shared<const Sink>(std::move(sink))});
  return id;
}

void Debug::RemoveSink(int id) {
  Logger& l = logger();
  std::lock_guard lock(l.mutex);
  std::erase_if(l.sinks, [id](const SinkEntry& e) { return e.id == id; });
}

// ---- LogCapture ----

struct LogCapture::State {
  // Separate from the logger's mutex. The callback takes it while Log holds the logger's, and the
  // readers take this one alone, so the two are never locked in the opposite order.
  mutable std::mutex mutex;
  std::vector<Entry> entries;
};

LogCapture::LogCapture() : state_(std::make_shared<State>()) {
  // The callback owns a share of the state instead of pointing at the LogCapture, so its storage
  // lasts as long as any copy of the sink. The text is copied because the view belongs to the
  // caller of Log.
  sinkId_ = Debug::AddSink([state = state_](LogType type, std::string_view message) {
    std::lock_guard lock(state->mutex);
    state->entries.push_back({type, std::string(message)});
  });
}

LogCapture::~LogCapture() { Debug::RemoveSink(sinkId_); }

std::vector<LogCapture::Entry> LogCapture::entries() const {
  std::lock_guard lock(state_->mutex);
  return state_->entries;
}

bool LogCapture::Contains(std::string_view text) const {
  std::lock_guard lock(state_->mutex);
  // An empty text is found in every message, so it matches as soon as one entry exists.
  return std::any_of(state_->entries.begin(), state_->entries.end(),
                     [&](const Entry& e) { return e.message.find(text) != std::string::npos; });
}

bool LogCapture::Contains(LogType type, std::string_view text) const {
  std::lock_guard lock(state_->mutex);
  return std::any_of(state_->entries.begin(), state_->entries.end(), [&](const Entry& e) {
    return e.type == type && e.message.find(text) != std::string::npos;
  });
}

int LogCapture::Count(LogType type) const {
  std::lock_guard lock(state_->mutex);
  return static_cast<int>(std::count_if(state_->entries.begin(), state_->entries.end(),
                                        [&](const Entry& e) { return e.type == type; }));
}

int LogCapture::Count() const {
  std::lock_guard lock(state_->mutex);
  return static_cast<int>(state_->entries.size());
}

void LogCapture::Clear() {
  std::lock_guard lock(state_->mutex);
  // The sink stays registered, so recording goes on from an empty list.
  state_->entries.clear();
}

}  // namespace engine
