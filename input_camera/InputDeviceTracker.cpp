/*
 * Maps the control scheme reported by the player input to a device kind, raises the change event
 * and, when the kind differs, has the binder switch handler sets. The constructor subscribes and
 * announces the first kind, but leaves SelectHandlerSet to later changes.
 */
#include "input_camera/InputDeviceTracker.h"

#include "core/GameEvents.h"
#include "engine/core/Debug.h"

namespace game {

InputDeviceTracker::InputDeviceTracker(engine::PlayerInput* playerInput, PlayerInputBinder::SetFactory factory)
    : playerInput_(playerInput), binder_(playerInput, std::move(factory)) {
  if (!playerInput) {
    engine::Debug::LogError("InputDeviceTracker: no PlayerInput to follow; the device kind stays 2");
    // The empty scheme name maps to Other, so listeners still get one announcement.
    UpdateKind({});
    return;
  }
  Unsubscribe();
  controlsChangedId_ = playerInput->onControlsChanged.Add([this](engine::PlayerInput& p) { OnControlsChanged(p); });
  UpdateKind(playerInput->currentControlScheme());
}

InputDeviceTracker::~InputDeviceTracker() { Dispose(); }

void InputDeviceTracker::OnControlsChanged(engine::PlayerInput& playerInput) {
  // Saved first because UpdateKind overwrites it. Going from gamepad to keyboard, 1 becomes 0, and
  // listeners hear of it before the set is replaced.
  const int before = kind_;
  UpdateKind(playerInput.currentControlScheme());
  // The same kind keeps its set: a rebuild would cancel an aim or hold under way.
  if (kind_ != before) binder_.SelectHandlerSet(kind_);
}

void InputDeviceTracker::UpdateKind(std::string_view scheme) {
  kind_ = InputDeviceKind::FromScheme(scheme);
  GameEvents::InputDeviceChanged.Raise(kind_);
}

void InputDeviceTracker::Unsubscribe() {
  if (controlsChangedId_ != 0) {
    if (engine::PlayerInput* p = playerInput_.get()) p->onControlsChanged.Remove(controlsChangedId_);
  }
  controlsChangedId_ = 0;
}

void InputDeviceTracker::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  binder_.Release();
  Unsubscribe();
}

}  // namespace game
