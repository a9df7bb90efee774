#pragma once
// Logging. Every message goes through one switch (logEnabled), one filter (filterLogType),
// then to the console (stderr) and to each registered sink. Safe to call from any thread.
// Sinks run one at a time under the logger's lock; a message logged from inside a sink
// goes to the console only. A sink must not wait for another thread that logs.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/StringFormat.h"

namespace engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// "Error", "Assert", "Warning", "Log", "Exception".
const char* LogTypeName(LogType type);

class Debug {
 public:
  using Sink = std::function<void(LogType, std::string_view)>;

  static void Log(std::string_view message);
  static void Log(LogType type, std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogException(const std::exception& exception);
  static void LogAssertion(std::string_view message);
  // Logs an assertion ("Assertion failed" when message is empty) if condition is false.
  static void Assert(bool condition, std::string_view message = {});

  template <class... Args>
  static void LogFormat(std::string_view pattern, const Args&... args) {
    if (IsLogTypeAllowed(LogType::Log)) Log(LogType::Log, StringFormat(pattern, args...));
  }
  template <class... Args>
  static void LogWarningFormat(std::string_view pattern, const Args&... args) {
    if (IsLogTypeAllowed(LogType::Warning)) Log(LogType::Warning, StringFormat(pattern, args...));
  }
  template <class... Args>
  static void LogErrorFormat(std::string_view pattern, const Args&... args) {
    if (IsLogTypeAllowed(LogType::Error)) Log(LogType::Error, StringFormat(pattern, args...));
  }

  // Master switch: when off, nothing reaches the console or any sink.
  static bool logEnabled();
  static void set_logEnabled(bool enabled);
  // Types less severe than the filter are dropped: a type passes when its value is <= the
  // filter's (Error 0 ... Log 3). Exceptions always pass; a filter of Exception lets only
  // exceptions through. Default: Log (everything).
  static LogType filterLogType();
  static void set_filterLogType(LogType type);
  static bool IsLogTypeAllowed(LogType type);

  // The stderr writer ("[warning] text"). On by default.
  static bool consoleEnabled();
  static void set_consoleEnabled(bool enabled);

  // Returns an id for RemoveSink. A removed sink is not called again once RemoveSink returns.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Records every message that reaches the sinks while it is alive (tests use it everywhere).
class LogCapture {
 public:
  struct Entry {
    LogType type;
    std::string message;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Entry> entries() const;
  bool Contains(std::string_view text) const;
  bool Contains(LogType type, std::string_view text) const;
  int Count(LogType type) const;
  int Count() const;
  void Clear();

 private:
  struct State;
  std::shared_ptr<State> state_;
  int sinkId_ = 0;
};

}  // namespace engine
