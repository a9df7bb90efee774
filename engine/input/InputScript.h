#pragma once
// Timed input for tests and headless runs, one event per line:
//   <seconds> <device> <control> <value>
//   0.50 gamepad leftStick 0.0,1.0
//   1.20 keyboard space 1
//   2.00 gamepad disconnect
// Devices: keyboard, mouse, gamepad, touchscreen, with an optional number for the n-th one (gamepad2).
// Controls are the device's control paths (space, leftStick, leftStick/x, dpad/up, position, leftButton).
// Values: one number, or "x,y" for 2D controls. "connect"/"disconnect" take no value. '#' starts a
// comment. Times may not go backwards. A bad line is reported (line number and reason) and skipped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputControl.h"

namespace engine {

struct InputScriptEvent {
  enum class Kind { Value, Connect, Disconnect };
  double time = 0;
  std::string device;   // "keyboard", "mouse", "gamepad", "touchscreen"
  int deviceIndex = 1;  // 1 for the first device of that kind
  Kind kind = Kind::Value;
  std::string control;  // path on the device, as written
  InputValue value;
  int line = 0;
};

struct InputScriptError {
  int line = 0;  // 0: the file itself
  std::string reason;
};

class InputScript {
 public:
  // Every error is also logged as "<source> line N: reason".
  static InputScript Parse(std::string_view text, std::string_view source = "input script");
  // Reads a file (a path on disk). An unreadable file gives an empty script with one error.
  static InputScript Load(const std::string& path);

  const std::vector<InputScriptEvent>& events() const { return events_; }
  const std::vector<InputScriptError>& errors() const { return errors_; }
  bool ok() const { return errors_.empty(); }
  // Time of the last event (0 when empty).
  double duration() const { return events_.empty() ? 0.0 : events_.back().time; }
  const std::string& source() const { return source_; }

 private:
  std::vector<InputScriptEvent> events_;
  std::vector<InputScriptError> errors_;
  std::string source_;
};

}  // namespace engine
