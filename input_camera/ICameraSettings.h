#pragma once
// Field of view per screen orientation.

namespace game {

class ICameraSettings {
 public:
  virtual ~ICameraSettings() = default;
  // Degrees; 0 means no value is set.
  virtual float GetFieldOfView(bool portrait) const = 0;
};

}  // namespace game
