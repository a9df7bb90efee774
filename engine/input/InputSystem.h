#pragma once
// The input system: devices, the event queue and the once-per-frame input update.
//
// Events queued with QueueDeltaStateEvent are applied in the next input update, which runs every frame
// in the PreUpdate phase (after FixedUpdate, before Update), so action callbacks arrive before Update.
// A Keyboard and a Mouse are present from the first use, as on a desktop (see set_addsDesktopDevices).
// Removed devices stay valid objects until the world is reset; a world reset drops every device.
//
// This header is the input layer's public surface: it brings in devices, actions, PlayerInput,
// the legacy Input class and the input script.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputCallbackList.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputDevice.h"

namespace engine {

class InputAction;
class PlayerInput;

struct InputSettings {
  float defaultButtonPressPoint = 0.5f;
  // A pressed button or action is released below pressPoint * this.
  float buttonReleaseThreshold = 0.75f;
  // Sticks: radial deadzone, magnitudes rescaled from [min, max] to [0, 1].
  float defaultDeadzoneMin = 0.125f;
  float defaultDeadzoneMax = 0.925f;
};

enum class InputDeviceChange { Added, Removed };

class InputSystem {
 public:
  // Adds a new device of type T, named after its layout ("Gamepad", then "Gamepad1", ...) unless named.
  template <class T>
  static T* AddDevice(std::string name = "") {
    return static_cast<T*>(AddDevice(std::unique_ptr<InputDevice>(new T()), std::move(name)));
  }
  static InputDevice* AddDevice(std::unique_ptr<InputDevice> device, std::string name = "");
  // Adds back a device that was removed (the same object, the same id).
  static void AddDevice(InputDevice* device);
  // The device leaves devices(); actions driven by it are canceled. It stays a valid object.
  static void RemoveDevice(InputDevice* device);
  static const std::vector<InputDevice*>& devices();
  static InputDevice* GetDeviceById(int deviceId);
  // By name ("Gamepad1") or else the first of that layout ("Gamepad").
  static InputDevice* GetDevice(std::string_view nameOrLayout);
  template <class T>
  static T* GetDevice() {
    for (InputDevice* d : devices())
      if (auto* t = dynamic_cast<T*>(d)) return t;
    return nullptr;
  }
  static InputCallbackList<InputDevice*, InputDeviceChange>& onDeviceChange();

  // Queues a new value for one control; applied in the next input update. `time` < 0: now (unscaled).
  static void QueueDeltaStateEvent(InputControl* control, float value, double time = -1);
  static void QueueDeltaStateEvent(InputControl* control, Vector2 value, double time = -1);
  static void QueueDeltaStateEvent(InputControl* control, const InputValue& value, double time = -1);
  // Runs an input update now (the frame loop does it every frame).
  static void Update();
  // Input updates so far; "this frame" in wasPressedThisFrame means "in the latest update".
  static long long updateCount();
  // Reset to defaults at each world reset.
  static InputSettings& settings();
  // Whether a Keyboard and a Mouse are added at first use after a world reset (default true).
  static bool addsDesktopDevices();
  static void set_addsDesktopDevices(bool on);

 // Engine internals: actions and player inputs register here.
 public:
  static void EnsureInitialized();
  static void RegisterAction(InputAction* action);
  static void UnregisterAction(InputAction* action);
  static bool IsLive(const InputAction* action);
  static void ActionEnabled(InputAction* action, bool initialStateCheck);
  static void ActionDisabled(InputAction* action);
  static std::vector<InputAction*> enabledActions();
  static long long resolveGeneration();
  static void RegisterPlayerInput(PlayerInput* p);
  static void UnregisterPlayerInput(PlayerInput* p);
  static std::vector<PlayerInput*> playerInputs();
  static bool processingEvents();
};

}  // namespace engine

#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/PlayerInput.h"
#include "engine/input/Touchscreen.h"
