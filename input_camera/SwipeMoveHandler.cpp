/*
 * Drives the player controller from swipe events. A swipe stores its id and starts the run, each
 * Tick turns the stored id into a facing, and a tap stops the run but keeps the id. Enable has to
 * succeed before events arrive.
 */
#include "input_camera/SwipeMoveHandler.h"

#include "engine/core/Debug.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/SwipeGestureInput.h"

namespace game {

SwipeMoveHandler::SwipeMoveHandler(IPlayerController* target) : target_(target) {}

SwipeMoveHandler::~SwipeMoveHandler() { Dispose(); }

void SwipeMoveHandler::Enable() {
  // Drops earlier subscriptions, so enabling twice does not make each swipe count twice.
  Dispose();
  InputActionsHolder* holder = InputActionsHolder::Instance();
  SwipeGestureInput* swipes = holder ? holder->Swipes() : nullptr;
  if (!swipes) {
    engine::Debug::LogError("SwipeMoveHandler.Enable: no swipe reader on the input holder; swipes are ignored");
    return;
  }
  swipes_ = swipes;
  swipedId_ = swipes->Swiped.Add([this](int id) { OnSwipe(id); });
  tappedId_ = swipes->Tapped.Add([this] { OnRelease(); });
}

void SwipeMoveHandler::Tick() {
  // Before the first swipe lastId_ is 0, so the player faces yaw 0.
  if (IPlayerController* target = target_.get()) target->SetFacing(SwipeRotationMap(lastId_));
}

// The handlers capture this, so they must be removed before the object dies; the cleared fields
// make a repeated call harmless.
void SwipeMoveHandler::Dispose() {
  if (SwipeGestureInput* swipes = swipes_.get()) {
    swipes->Swiped.Remove(swipedId_);
    swipes->Tapped.Remove(tappedId_);
  }
  swipes_ = nullptr;
  swipedId_ = tappedId_ = 0;
}

void SwipeMoveHandler::OnSwipe(int id) {
  lastId_ = id;
  if (IPlayerController* target = target_.get()) target->StartRunning();
}

void SwipeMoveHandler::OnRelease() {
  if (IPlayerController* target = target_.get()) target->StopRunning();
}

engine::Vector3 SwipeMoveHandler::SwipeRotationMap(int id) {
  switch (id) {
    case 1: return {0.f, -180.f, 0.f};
    case 2: return {0.f, -90.f, 0.f};
    case 3: return {0.f, 90.f, 0.f};
    default: return {0.f, 0.f, 0.f};
  }
}

}  // namespace game
