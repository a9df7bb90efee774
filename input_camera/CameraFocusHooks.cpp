/*
 * Moves the focus slot's weight up and down for its owner, with raised_ recording whether the rise
 * is currently applied. Both calls look the focus up afresh and, when there is none, leave raised_
 * as it was.
 */
#include "input_camera/CameraFocusHooks.h"

#include "core/GameManager.h"
#include "core/LevelUtility.h"
#include "input_camera/CameraTargetGroupFocus.h"

namespace game {

CameraTargetGroupFocus* CameraFocusHooks::Current() {
  GameManager* manager = GameManager::Instance();
  return manager ? manager->cameraFocus() : nullptr;
}

void CameraFocusHooks::Raise() {
  CameraTargetGroupFocus* focus = Current();
  if (!focus) return;
  if (LevelUtility::IsCurrentLevelListed()) {
    focus->SetFocusSlotWeight(kListedRaisedWeight);
    raised_ = true;
    return;
  }
  // Outside listed levels the change is relative: a weight of 1 goes to 2 here, and Lower takes it
  // back to 1.
  if (raised_) return;
  focus->SetFocusSlotWeight(focus->FocusSlotWeight() + kStep);
  raised_ = true;
}

void CameraFocusHooks::Lower() {
  CameraTargetGroupFocus* focus = Current();
  if (!focus) return;
  if (LevelUtility::IsCurrentLevelListed()) {
    focus->SetFocusSlotWeight(kListedLoweredWeight);
    raised_ = false;
    return;
  }
  if (!raised_) return;
  focus->SetFocusSlotWeight(focus->FocusSlotWeight() - kStep);
  raised_ = false;
}

}  // namespace game
