#pragma once
// Follows the player-input component's control scheme, turns it into an InputDeviceKind, announces it
// through GameEvents::InputDeviceChanged and has the binder pick the matching handler set when the kind
// changes.
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/input/PlayerInput.h"
#include "input_camera/InputDeviceKind.h"
#include "input_camera/PlayerInputBinder.h"

namespace game {

class IInputDeviceTracker {
 public:
  virtual ~IInputDeviceTracker() = default;
  virtual IPlayerInputBinder* Binder() = 0;
  virtual int CurrentKind() const = 0;
};

class InputDeviceTracker : public IInputDeviceTracker {
 public:
  // Subscribes to the component's controls-changed notification and takes its current scheme (which
  // raises InputDeviceChanged once). A null component gives kind 2 and an error in the log.
  explicit InputDeviceTracker(engine::PlayerInput* playerInput, PlayerInputBinder::SetFactory factory = {});
  ~InputDeviceTracker() override;
  InputDeviceTracker(const InputDeviceTracker&) = delete;
  InputDeviceTracker& operator=(const InputDeviceTracker&) = delete;

  IPlayerInputBinder* Binder() override { return &binder_; }
  PlayerInputBinder& binder() { return binder_; }
  int CurrentKind() const override { return kind_; }

  // Controls changed: update (and announce) the kind; only a different kind has the binder replace the
  // handler set.
  void OnControlsChanged(engine::PlayerInput& playerInput);
  // Stores the kind of the scheme and raises InputDeviceChanged with it, also when it did not change.
  void UpdateKind(std::string_view scheme);
  void Unsubscribe();
  // The binder's Release, then Unsubscribe; safe to call twice.
  void Dispose();

 private:
  engine::Ref<engine::PlayerInput> playerInput_;
  PlayerInputBinder binder_;
  int kind_ = InputDeviceKind::Other;
  int controlsChangedId_ = 0;
  bool disposed_ = false;
};

}  // namespace game
