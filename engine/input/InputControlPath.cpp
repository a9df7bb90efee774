/*
 * Turns textual control paths into controls on actual devices. Parse splits the text into a device
 * selector and a control part, DeviceMatches applies the selector, and the device's own child
 * lookup resolves the remainder. On success exactly one of layout and deviceName is filled, and
 * the matching code relies on that to choose its test.
 */
#include "engine/input/InputControlPath.h"

#include "engine/input/InputDevice.h"

namespace engine {

// "<Gamepad>/leftStick/x" gives layout "Gamepad" and control "leftStick/x"; "/Gamepad1/leftStick"
// gives deviceName "Gamepad1" and control "leftStick". The error string is written only on
// failure.
std::optional<InputControlPath::Parsed> InputControlPath::Parse(std::string_view path, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<Parsed> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  Parsed p;
  std::string_view s = path;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty()) return fail("empty control path");
  if (s.front() == '<') {
    const size_t close = s.find('>');
    if (close == std::string_view::npos) return fail("'<' without '>'");
    p.layout = std::string(s.substr(1, close - 1));
    if (p.layout.empty()) return fail("empty layout in '<>'");
    s.remove_prefix(close + 1);
    if (!s.empty() && s.front() == '{') return fail("usages ({...}) are not supported");
  } else if (s.front() == '/') {
    s.remove_prefix(1);
    const size_t slash = s.find('/');
    p.deviceName = std::string(s.substr(0, slash));
    if (p.deviceName.empty()) return fail("empty device name");
    // The slash is kept here and stripped below, together with the one that follows a '<Layout>'.
    s = slash == std::string_view::npos ? std::string_view() : s.substr(slash);
  } else {
    return fail("a control path starts with '<Layout>' or '/DeviceName'");
  }
  while (!s.empty() && s.front() == '/') s.remove_prefix(1);
  if (s.find('*') != std::string_view::npos || s.find('{') != std::string_view::npos)
    return fail("wildcards and usages are not supported");
  p.control = std::string(s);
  return p;
}

static bool DeviceMatches(const InputControlPath::Parsed& p, const InputDevice& d) {
  if (!p.layout.empty()) return d.IsLayout(p.layout);
  return InputNameEquals(d.name(), p.deviceName);
}

// Contributes at most one control per device. A malformed path yields an empty list, the same as
// no match, so call Parse directly when the reason is needed.
std::vector<InputControl*> InputControlPath::TryFindControls(std::string_view path, const std::vector<InputDevice*>& devices) {
  std::vector<InputControl*> out;
  std::optional<Parsed> p = Parse(path);
  if (!p) return out;
  for (InputDevice* d : devices) {
    if (!d || !DeviceMatches(*p, *d)) continue;
    if (InputControl* c = d->TryGetChildControl(p->control)) out.push_back(c);
  }
  return out;
}

InputControl* InputControlPath::TryFindControl(std::string_view path, const std::vector<InputDevice*>& devices) {
  std::vector<InputControl*> all = TryFindControls(path, devices);
  return all.empty() ? nullptr : all.front();
}

bool InputControlPath::MatchesDevice(std::string_view path, const InputDevice& device) {
  std::optional<Parsed> p = Parse(path);
  // "<Gamepad>" can match, but "<Gamepad>/leftStick" cannot, because it names a control rather
  // than the device.
  return p && p->control.empty() && DeviceMatches(*p, device);
}

}  // namespace engine
