#pragma once
// The scene's input holder: also the scene's UI event system. It sits on the object carrying the
// PlayerInput and the SwipeGestureInput, and owns the device tracker (and through it the player's
// input binder). Every screen and the player reach input through it.
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/input/PlayerInput.h"
#include "engine/ui/EventSystem.h"
#include "input_camera/IPlayerInputHandlerSet.h"
#include "input_camera/InputDeviceKind.h"
#include "input_camera/InputDeviceTracker.h"
#include "input_camera/PlayerInputBinder.h"

#include <memory>

namespace game {

class SwipeGestureInput;

class IInputActionsHolder {
 public:
  virtual ~IInputActionsHolder() = default;
  // Selects the object in the event system and, when it carries a Selectable, calls its OnSelect so
  // the highlight shows even when it was selected already. Null clears the selection.
  virtual void SelectObject(engine::GameObject* object) = 0;
  virtual engine::PlayerInput* PlayerInput() = 0;
  virtual SwipeGestureInput* Swipes() = 0;
  // Null before Awake and after OnDestroy.
  virtual IInputDeviceTracker* DeviceTracker() = 0;
};

class InputActionsHolder : public engine::EventSystem, public IInputActionsHolder {
 public:
  static constexpr int kPollMilliseconds = 100;

  InputActionsHolder();
  ~InputActionsHolder() override;

  // The holder of the loaded scene, or null.
  static InputActionsHolder* Instance();
  // Waits in 100 ms steps until Instance is set and returns it. Ends with the level: when the scene
  // active at the call is unloaded first, the result is null. A cancelled token ends the wait with
  // OperationCanceledException.
  static engine::Task<InputActionsHolder*> GetInstanceAsync(engine::CancellationToken token = {});

  void SelectObject(engine::GameObject* object) override;
  engine::PlayerInput* PlayerInput() override { return playerInput_.get(); }
  SwipeGestureInput* Swipes() override;
  IInputDeviceTracker* DeviceTracker() override { return tracker_.get(); }
  InputDeviceTracker* tracker() { return tracker_.get(); }

  // Handler sets come from this factory instead of the game's own (tests); set before Awake.
  static void SetHandlerSetFactoryForTests(PlayerInputBinder::SetFactory factory);

  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::Task<InputActionsHolder*> WaitForInstance(engine::Scene scene, engine::CancellationToken token);

  engine::Ref<engine::PlayerInput> playerInput_;
  engine::Ref<SwipeGestureInput> swipes_;
  std::unique_ptr<engine::BaseEventData> eventData_;
  std::unique_ptr<InputDeviceTracker> tracker_;
};

}  // namespace game
