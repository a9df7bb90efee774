/*
 * Publishes the scene's input holder through a static slot and lets callers wait for it. Awake
 * finds the sibling components, builds the device tracker and only then fills the slot, so whoever
 * finds the instance finds its tracker too. GetInstanceAsync polls the slot until it is filled or
 * the caller's scene is unloaded. OnDestroy disposes of the tracker before it gives up the slot.
 */
#include "input_camera/InputActionsHolder.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "input_camera/SwipeGestureInput.h"

namespace game {

namespace {

engine::Ref<InputActionsHolder>& InstanceSlot() {
  static engine::Ref<InputActionsHolder> instance;
  return instance;
}

PlayerInputBinder::SetFactory& TestFactory() {
  static PlayerInputBinder::SetFactory factory;
  return factory;
}

}  // namespace

InputActionsHolder::InputActionsHolder() = default;

InputActionsHolder::~InputActionsHolder() {
  if (tracker_) tracker_->Dispose();
}

InputActionsHolder* InputActionsHolder::Instance() { return InstanceSlot().get(); }

engine::Task<InputActionsHolder*> InputActionsHolder::GetInstanceAsync(engine::CancellationToken token) {
  // The active scene is read here, at the call, so a later scene change cannot alter which scene
  // the wait is tied to.
  return WaitForInstance(engine::SceneManager::GetActiveScene(), std::move(token));
}

engine::Task<InputActionsHolder*> InputActionsHolder::WaitForInstance(engine::Scene scene,
                                                                       engine::CancellationToken token) {
  // If the scene is invalid or not yet loaded at the call, the unload test stays off and only an
  // instance or a cancelled token ends the wait.
  const bool boundToScene = scene.IsValid() && scene.isLoaded();
  for (;;) {
    if (InputActionsHolder* holder = Instance()) co_return holder;
    // The level the caller waited in is gone: stop waiting.
    if (boundToScene && !scene.isLoaded()) co_return nullptr;
    co_await engine::Delay(kPollMilliseconds, token);
  }
}

void InputActionsHolder::SetHandlerSetFactoryForTests(PlayerInputBinder::SetFactory factory) {
  TestFactory() = std::move(factory);
}

void InputActionsHolder::Awake() {
  playerInput_ = GetComponent<engine::PlayerInput>();
  swipes_ = GetComponent<SwipeGestureInput>();
  if (!playerInput_)
    engine::Debug::LogError("InputActionsHolder: no PlayerInput on '" + gameObject()->name() + "'");
  eventData_ = std::make_unique<engine::BaseEventData>(this);
  // Should Awake run again, the old tracker drops its subscription before the new one adds its
  // own.
  if (tracker_) tracker_->Dispose();
  tracker_ = std::make_unique<InputDeviceTracker>(playerInput_.get(), TestFactory());
  if (InputActionsHolder* other = Instance(); other && other != this)
    engine::Debug::LogWarning("InputActionsHolder: a second holder woke; it replaces the first as the instance");
  InstanceSlot() = this;
}

void InputActionsHolder::OnDestroy() {
  if (tracker_) tracker_->Dispose();
  tracker_.reset();
  // A later holder may have taken the slot by now; clearing it then would hide that one.
  if (InstanceSlot().getUnchecked() == this) InstanceSlot() = nullptr;
}

SwipeGestureInput* InputActionsHolder::Swipes() { return swipes_.get(); }

void InputActionsHolder::SelectObject(engine::GameObject* object) {
  // A selection may arrive before Awake has made the event data.
  if (!eventData_) eventData_ = std::make_unique<engine::BaseEventData>(this);
  SetSelectedGameObject(object);
  if (!object) return;
  // Called again even when it was selected already, so the highlight shows.
  if (engine::Selectable* selectable = object->GetComponent<engine::Selectable>()) selectable->OnSelect(*eventData_);
}

}  // namespace game
