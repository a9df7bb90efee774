/*
 * Checks devices against a scheme's requirements by matching each requirement's path to a whole
 * device.
 */
#include "engine/input/InputControlScheme.h"

#include "engine/input/InputControlPath.h"
#include "engine/input/InputDevice.h"

namespace engine {

bool InputControlScheme::SupportsDevice(const InputDevice& device) const {
  // Optional requirements count here as well.
  for (auto& r : deviceRequirements)
    if (InputControlPath::MatchesDevice(r.controlPath, device)) return true;
  return false;
}

// A scheme with no required devices is satisfied even by an empty list.
bool InputControlScheme::SatisfiedBy(const std::vector<InputDevice*>& devices) const {
  for (auto& r : deviceRequirements) {
    if (r.isOptional) continue;
    bool found = false;
    for (InputDevice* d : devices)
      if (d && InputControlPath::MatchesDevice(r.controlPath, *d)) found = true;
    if (!found) return false;
  }
  return true;
}

}  // namespace engine
