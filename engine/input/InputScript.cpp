/*
 * Turns script text into a list of events in time order and a list of errors. Parse takes one line
 * at a time, checks names and value kinds against prototype devices, and stores an event once all
 * checks have passed. A line that fails is logged, recorded and skipped, and reading goes on. Load
 * hands a file's contents to the same parser.
 */
#include "engine/input/InputScript.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"

namespace engine {

namespace {

// Control trees to check names and value kinds against; never added to the input system.
const InputDevice* Prototype(std::string_view kind) {
  // All four are built on the first call, whichever kind is asked for, and are never deleted, so
  // the returned pointers stay valid. Matching is exact, so `kind` must already be lower case.
  static const InputDevice* keyboard = new Keyboard();
  static const InputDevice* mouse = new Mouse();
  static const InputDevice* gamepad = new Gamepad();
  static const InputDevice* touchscreen = new Touchscreen();
  if (kind == "keyboard") return keyboard;
  if (kind == "mouse") return mouse;
  if (kind == "gamepad") return gamepad;
  if (kind == "touchscreen") return touchscreen;
  return nullptr;
}

bool ParseNumber(std::string_view s, double& out) {
  if (s.empty()) return false;
  // from_chars takes a leading minus but no plus.
  if (s.front() == '+') s.remove_prefix(1);
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text has to be consumed, so "1.5x" fails, although `out` then already holds 1.5.
  // isfinite turns away "inf" and "nan", which from_chars accepts.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// The pieces are views into `line`, so the text behind it must outlive them.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t j = i;
    while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

std::string LowerCopy(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, hence the cast to unsigned char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, std::string_view source) {
  InputScript script;
  script.source_ = std::string(source);
  int lineNo = 0;
  size_t pos = 0;
  // A last line without a newline sets pos to size + 1, so the loop also ends when that line fails
  // and continues.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> tok = Split(line);
    if (tok.empty()) {
      if (end == text.size()) break;
      continue;
    }
    auto fail = [&](std::string reason) {
      Debug::LogError(script.source_ + " line " + std::to_string(lineNo) + ": " + reason);
      script.errors_.push_back({lineNo, std::move(reason)});
    };
    // Three words are enough for "connect"; a value missing from another line is caught further
    // down.
    if (tok.size() < 3) {
      fail("expected '<seconds> <device> <control> <value>'");
      continue;
    }
    InputScriptEvent e;
    e.line = lineNo;
    if (!ParseNumber(tok[0], e.time) || e.time < 0) {
      fail("'" + std::string(tok[0]) + "' is not a time in seconds (a number >= 0)");
      continue;
    }
    // "gamepad2" -> gamepad, 2
    const std::string device = LowerCopy(tok[1]);
    // Walks back over trailing digits: "gamepad2" stops at 7, giving "gamepad" and "2". Without
    // digits the index keeps its default of 1.
    size_t digits = device.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(device[digits - 1]))) --digits;
    e.device = device.substr(0, digits);
    if (digits < device.size()) {
      double index = 0;
      ParseNumber(std::string_view(device).substr(digits), index);
      e.deviceIndex = static_cast<int>(index);
    }
    const InputDevice* proto = Prototype(e.device);
    if (!proto) {
      fail("unknown device '" + std::string(tok[1]) + "' (keyboard, mouse, gamepad or touchscreen, with an optional number)");
      continue;
    }
    // Turns away "gamepad0", and the upper bound limits how many devices of a kind the player adds
    // to reach an index.
    if (e.deviceIndex < 1 || e.deviceIndex > 16) {
      fail("device number in '" + std::string(tok[1]) + "' must be 1 to 16");
      continue;
    }
    e.control = std::string(tok[2]);
    const std::string lowerControl = LowerCopy(tok[2]);
    if (lowerControl == "connect" || lowerControl == "disconnect") {
      if (tok.size() > 3) {
        fail("'" + e.control + "' takes no value");
        continue;
      }
      e.kind = lowerControl == "connect" ? InputScriptEvent::Kind::Connect : InputScriptEvent::Kind::Disconnect;
    } else {
      const InputControl* control = proto->TryGetChildControl(e.control);
      if (!control || control == proto) {
        fail(e.device + " has no control '" + e.control + "'");
        continue;
      }
      std::string value;
      // Words after the control are joined without spaces, so "0.5, 1" reads as "0.5,1".
      for (size_t i = 3; i < tok.size(); ++i) value += tok[i];
      if (value.empty()) {
        fail("no value for '" + e.control + "'");
        continue;
      }
      if (control->valueType() == InputValue::Kind::Vector2) {
        const size_t comma = value.find(',');
        double x = 0, y = 0;
        // Splits at the first comma; in "1,2,3" the second part is "2,3", which is not a number,
        // so the line fails.
        if (comma == std::string::npos || !ParseNumber(std::string_view(value).substr(0, comma), x) ||
            !ParseNumber(std::string_view(value).substr(comma + 1), y)) {
          fail("'" + e.control + "' takes a 2D value 'x,y', not '" + value + "'");
          continue;
        }
        e.value = InputValue::Vec2(Vector2(static_cast<float>(x), static_cast<float>(y)));
      } else {
        double v = 0;
        if (!ParseNumber(value, v)) {
          fail("'" + e.control + "' takes one number, not '" + value + "'");
          continue;
        }
        e.value = InputValue::Float(static_cast<float>(v));
      }
    }
    // Compares with the last accepted event, so a skipped line does not hold back later ones, and
    // equal times pass. The player stops at the first event that is not yet due and relies on this
    // order.
    if (!script.events_.empty() && e.time < script.events_.back().time) {
      std::ostringstream why;
      why << "time " << e.time << " is earlier than the line before (" << script.events_.back().time << ")";
      fail(why.str());
      continue;
    }
    script.events_.push_back(std::move(e));
    if (end == text.size()) break;
  }
  return script;
}

InputScript InputScript::Load(const std::string& path) {
  // Binary mode leaves any '\r' before a newline in the text; Split drops it as white space.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    InputScript s;
    s.source_ = path;
    s.errors_.push_back({0, "cannot read the file"});
    Debug::LogError("Input script '" + path + "' cannot be read");
    return s;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), path);
}

}  // namespace engine
