#pragma once
// Control paths: "<Layout>/control/child" or "/DeviceName/control".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputControl;
class InputDevice;

class InputControlPath {
 public:
  struct Parsed {
    std::string layout;      // "Gamepad" from "<Gamepad>", empty when a device name is given
    std::string deviceName;  // "Gamepad1" from "/Gamepad1/..."
    std::string control;     // "leftStick/x"; empty for the device itself
  };
  // Nullopt (with the reason in *error) for malformed paths.
  static std::optional<Parsed> Parse(std::string_view path, std::string* error = nullptr);
  // The controls the path names on the given devices, in device order.
  static std::vector<InputControl*> TryFindControls(std::string_view path, const std::vector<InputDevice*>& devices);
  static InputControl* TryFindControl(std::string_view path, const std::vector<InputDevice*>& devices);
  // True when the path names the device itself ("<Gamepad>" for any gamepad).
  static bool MatchesDevice(std::string_view path, const InputDevice& device);
};

}  // namespace engine
