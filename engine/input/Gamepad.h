#pragma once
// The gamepad: face buttons, shoulders, triggers, two sticks, a dpad, start/select, dual-motor rumble.
// Motor commands are recorded (time, frame, speeds) so tests and transcripts can read the history.
#include <vector>

#include "engine/input/DpadControl.h"
#include "engine/input/Haptics.h"
#include "engine/input/InputCallbackList.h"
#include "engine/input/InputDevice.h"
#include "engine/input/StickControl.h"

namespace engine {

struct HapticsCommand {
  enum class Kind { SetMotorSpeeds, Pause, Resume, Reset };
  Kind kind = Kind::SetMotorSpeeds;
  float lowFrequency = 0.f;   // the speed asked for (SetMotorSpeeds) or in effect after the command
  float highFrequency = 0.f;
  double time = 0;            // unscaled time
  int frame = 0;
};
const char* HapticsCommandName(HapticsCommand::Kind kind);

class Gamepad : public InputDevice, public IDualMotorRumble {
 public:
  Gamepad();
  ~Gamepad() override;

  // The gamepad used or added last; null when none is (removing the current one leaves none current).
  static Gamepad* current();
  // Every added gamepad, in the order they were added.
  static std::vector<Gamepad*> all();
  void MakeCurrent() override;

  ButtonControl* buttonSouth() const { return south_; }
  ButtonControl* buttonEast() const { return east_; }
  ButtonControl* buttonWest() const { return west_; }
  ButtonControl* buttonNorth() const { return north_; }
  ButtonControl* aButton() const { return south_; }
  ButtonControl* bButton() const { return east_; }
  ButtonControl* xButton() const { return west_; }
  ButtonControl* yButton() const { return north_; }
  ButtonControl* leftShoulder() const { return leftShoulder_; }
  ButtonControl* rightShoulder() const { return rightShoulder_; }
  ButtonControl* leftTrigger() const { return leftTrigger_; }
  ButtonControl* rightTrigger() const { return rightTrigger_; }
  ButtonControl* startButton() const { return start_; }
  ButtonControl* selectButton() const { return select_; }
  ButtonControl* leftStickButton() const { return leftStickButton_; }
  ButtonControl* rightStickButton() const { return rightStickButton_; }
  StickControl* leftStick() const { return leftStick_; }
  StickControl* rightStick() const { return rightStick_; }
  DpadControl* dpad() const { return dpad_; }

  // Rumble. Commands to a device that is not added do nothing. While paused, new speeds are kept
  // and the motors stay silent until ResumeHaptics.
  void SetMotorSpeeds(float lowFrequency, float highFrequency) override;
  void PauseHaptics() override;
  void ResumeHaptics() override;
  void ResetHaptics() override;
  // What the motors run at now (0 while paused).
  float lowFrequencyMotorSpeed() const { return paused_ ? 0.f : low_; }
  float highFrequencyMotorSpeed() const { return paused_ ? 0.f : high_; }
  bool hapticsPaused() const { return paused_; }
  const std::vector<HapticsCommand>& hapticsHistory() const { return history_; }
  void ClearHapticsHistory() { history_.clear(); }
  // Raised for every recorded command of any gamepad.
  static InputCallbackList<Gamepad&, const HapticsCommand&>& onHapticsCommand();

 protected:
  void OnAdded() override;
  void OnRemoved() override;

 private:
  void Record(HapticsCommand::Kind kind, float low, float high);
  ButtonControl *south_ = nullptr, *east_ = nullptr, *west_ = nullptr, *north_ = nullptr;
  ButtonControl *leftShoulder_ = nullptr, *rightShoulder_ = nullptr, *leftTrigger_ = nullptr, *rightTrigger_ = nullptr;
  ButtonControl *start_ = nullptr, *select_ = nullptr, *leftStickButton_ = nullptr, *rightStickButton_ = nullptr;
  StickControl *leftStick_ = nullptr, *rightStick_ = nullptr;
  DpadControl* dpad_ = nullptr;
  float low_ = 0.f, high_ = 0.f;
  bool paused_ = false;
  std::vector<HapticsCommand> history_;
};

}  // namespace engine
