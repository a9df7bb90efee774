/*
 * Samples the mouse axes at intervals, starts one delayed hide when they are still, and cancels it
 * on motion.
 */
#include "input_camera/CursorAutoHide.h"

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace game {

void CursorAutoHide::Initialize(const ServiceArgs&) {}

void CursorAutoHide::Update() {
  if (engine::Time::frameCount() % kFrameInterval != 0) return;
  bool still = engine::Input::GetAxis(kAxisX) == 0.f;
  if (still) still = engine::Input::GetAxis(kAxisY) == 0.f;
  if (still) {
    // The handle is kept after the routine ends, so stillness does not start another and later
    // motion still shows the cursor.
    if (!hideRoutine_) hideRoutine_ = StartCoroutine(HideRoutine());
    return;
  }
  if (!hideRoutine_) return;
  StopCoroutine(hideRoutine_);
  hideRoutine_ = {};
  engine::Cursor::set_visible(true);
}

engine::IEnumerator CursorAutoHide::HideRoutine() {
  co_await wait_;
  engine::Cursor::set_visible(false);
}

}  // namespace game
