/*
 * Registers the input holder's type and installs two ways for other code to ask for the device
 * kind: a task that waits for the holder, and a callback that answers at once from the present
 * one.
 */
#include "core/DeviceKindAccess.h"
#include "engine/core/TypeRegistry.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/InputCameraTypes.h"
#include "persistence/ProgressRecordController.h"

namespace game {

namespace {

// The device kind once the scene's input holder is up; -1 when the level ended first.
engine::Task<int> CurrentDeviceKindAsync(engine::CancellationToken token) {
  InputActionsHolder* holder = co_await InputActionsHolder::GetInstanceAsync(std::move(token));
  IInputDeviceTracker* tracker = holder ? holder->DeviceTracker() : nullptr;
  // A holder without a tracker also gives -1.
  co_return tracker ? tracker->CurrentKind() : -1;
}

}  // namespace

void RegisterInputTypes() {
  engine::TypeRegistry::Register<InputActionsHolder>("InputActionsHolder");
  DeviceKindAccess::SetSource(&CurrentDeviceKindAsync);
  ProgressRecordController::SetDeviceKindSource([]() -> std::optional<int> {
    InputActionsHolder* holder = InputActionsHolder::Instance();
    IInputDeviceTracker* tracker = holder ? holder->DeviceTracker() : nullptr;
    // Unlike the task, this source reports an unknown kind as an empty optional.
    if (!tracker) return std::nullopt;
    return tracker->CurrentKind();
  });
}

}  // namespace game
