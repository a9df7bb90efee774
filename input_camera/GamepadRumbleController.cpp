/*
 * Plays a timed vibration as a chain of coroutines: Rumble looks up a preset and starts
 * RumbleStep, which holds the busy flag while it awaits RunMotors, and that starts the motors,
 * waits and stops them. The coroutines hold the shared state by value and never touch the
 * controller itself. SetMotorSpeedsFor enters at RunMotors, so it neither checks nor sets the busy
 * flag.
 */
#include "input_camera/GamepadRumbleController.h"

#include "engine/input/Gamepad.h"
#include "engine/input/InputSystem.h"

namespace game {

namespace {

// Id 0 stands for no gamepad. The cast gives null for a device without this interface, so callers
// need only one test.
engine::IDualMotorRumble* DeviceById(int id) {
  if (id == 0) return nullptr;
  return dynamic_cast<engine::IDualMotorRumble*>(engine::InputSystem::GetDeviceById(id));
}

// Clears the busy flag when the step ends: completion, an error, or the frame destroyed unfinished.
struct BusyScope {
  explicit BusyScope(bool& flag) : flag_(flag) {}
  ~BusyScope() { flag_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  bool& flag_;
};

}  // namespace

GamepadRumbleController::GamepadRumbleController() : state_(std::make_shared<State>()) {
  if (engine::Gamepad* pad = engine::Gamepad::current()) state_->deviceId = pad->deviceId();
}

GamepadRumbleController::~GamepadRumbleController() = default;

void GamepadRumbleController::Rumble() {
  if (state_->busy) return;
  std::optional<RumblePreset> preset = presets_.Get(RumblePresetTable::kWeaponFeedback);
  if (!preset) return;
  // Set only once a preset is found, since nothing but the step's BusyScope clears it again.
  state_->busy = true;
  engine::Forget(RumbleStep(state_, *preset));
}

engine::Task<> GamepadRumbleController::RumbleStep(std::shared_ptr<State> state, RumblePreset preset) {
  BusyScope busy(state->busy);
  co_await RunMotors(state, preset.lowFrequency, preset.highFrequency, preset.durationMs);
}

engine::Task<> GamepadRumbleController::SetMotorSpeedsFor(float low, float high, int milliseconds) {
  return RunMotors(state_, low, high, milliseconds);
}

engine::Task<> GamepadRumbleController::RunMotors(std::shared_ptr<State> state, float low, float high,
                                                  int milliseconds) {
  // Holds the id of the device really started. If the remembered id 3 is gone and pad 5 is
  // current, this becomes 5, and 5 is reset later.
  int started = 0;
  if (engine::IDualMotorRumble* stored = DeviceById(state->deviceId)) {
    stored->SetMotorSpeeds(low, high);
    started = state->deviceId;
  } else if (engine::Gamepad* pad = engine::Gamepad::current()) {
    pad->SetMotorSpeeds(low, high);
    started = pad->deviceId();
  }
  if (started == 0) co_return;  // no gamepad: nothing to run or to stop
  co_await engine::Delay(milliseconds);
  // The device that was started, not whichever gamepad is current now.
  if (engine::IDualMotorRumble* device = DeviceById(started)) device->ResetHaptics();
}

}  // namespace game
