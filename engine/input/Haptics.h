#pragma once
// Rumble interfaces of devices with motors (the gamepad).

namespace engine {

class IHaptics {
 public:
  virtual ~IHaptics() = default;
  // Silences the motors, keeping their speeds for ResumeHaptics.
  virtual void PauseHaptics() = 0;
  virtual void ResumeHaptics() = 0;
  // Stops the motors and forgets their speeds.
  virtual void ResetHaptics() = 0;
};

class IDualMotorRumble : public IHaptics {
 public:
  // Speeds are clamped to 0..1.
  virtual void SetMotorSpeeds(float lowFrequency, float highFrequency) = 0;
};

}  // namespace engine
