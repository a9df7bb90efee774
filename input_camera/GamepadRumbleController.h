#pragma once
// Brief gamepad rumbles from a preset table. The controller remembers the gamepad that was current
// when it was made and rumbles that one (else the gamepad current at the time of the rumble). A
// trigger while a rumble runs is dropped. The motors are stopped on the very gamepad that was started,
// and the busy flag always clears when the step ends, whatever ends it.
#include <memory>

#include "engine/core/Task.h"
#include "input_camera/RumblePresetTable.h"

namespace game {

class GamepadRumbleController {
 public:
  GamepadRumbleController();
  ~GamepadRumbleController();
  GamepadRumbleController(const GamepadRumbleController&) = delete;
  GamepadRumbleController& operator=(const GamepadRumbleController&) = delete;

  // Fire and forget: the preset of key 0, unless a rumble is running.
  void Rumble();
  // Runs the motors for that long, then stops them. Safe to outlive the controller.
  engine::Task<> SetMotorSpeedsFor(float low, float high, int milliseconds);

  bool busy() const { return state_->busy; }
  // The id of the remembered gamepad; 0 when there was none.
  int deviceId() const { return state_->deviceId; }
  RumblePresetTable& presets() { return presets_; }

 private:
  struct State {
    bool busy = false;
    int deviceId = 0;
  };
  static engine::Task<> RumbleStep(std::shared_ptr<State> state, RumblePreset preset);
  static engine::Task<> RunMotors(std::shared_ptr<State> state, float low, float high, int milliseconds);

  std::shared_ptr<State> state_;
  RumblePresetTable presets_;
};

}  // namespace game
