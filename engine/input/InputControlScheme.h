#pragma once
// A named control scheme ("Keyboard&Mouse", "Gamepad"): the devices it needs and its binding group.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputDevice;

struct InputControlScheme {
  struct DeviceRequirement {
    std::string controlPath;  // "<Keyboard>", "<Gamepad>"
    bool isOptional = false;
  };

  std::string name;
  std::string bindingGroup;  // the group of the scheme's bindings; the name when empty
  std::vector<DeviceRequirement> deviceRequirements;

  const std::string& group() const { return bindingGroup.empty() ? name : bindingGroup; }
  // True when one of the requirements names the device's layout.
  bool SupportsDevice(const InputDevice& device) const;
  // True when every required device has a match among `devices`.
  bool SatisfiedBy(const std::vector<InputDevice*>& devices) const;
};

}  // namespace engine
