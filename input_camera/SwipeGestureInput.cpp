/*
 * Polls mouse button 0 each frame and raises gesture events. The long press is looked at first and
 * can take the whole frame; otherwise a press records its start, and the stroke from there is
 * classified once it is long enough. The press start, the pressed flag and the hold time carry a
 * gesture from frame to frame. Start has to run first, since it computes the distance and loads
 * the directions.
 */
#include "input_camera/SwipeGestureInput.h"

#include <algorithm>
#include <cmath>

#include "core/ServiceLocator.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "input_camera/DirectionInputFilter.h"
#include "input_camera/SwipeDirections.h"
#include "world/items/PlayerService.h"

namespace game {

void SwipeGestureInput::set_Divisor(float divisor) {
  // The negated comparison also catches NaN, which a plain divisor <= 0 would let through.
  if (!(divisor > 0.f) || !std::isfinite(divisor)) {
    engine::Debug::LogErrorFormat("SwipeGestureInput: divisor {0} refused; it must be a positive number", divisor);
    return;
  }
  divisor_ = divisor;
  RecomputeMinDistance();
}

void SwipeGestureInput::RecomputeMinDistance() {
  // Checked again because Serialize hands divisor_ to the archive directly, past the setter.
  if (!(divisor_ > 0.f) || !std::isfinite(divisor_)) {
    engine::Debug::LogErrorFormat("SwipeGestureInput: divisor {0} is not a positive number; {1} is used", divisor_,
                                  kDefaultDivisor);
    divisor_ = kDefaultDivisor;
  }
  // On a 1920 by 1080 screen with divisor 10 the distance is 1080 / 10 = 108 pixels. It is not
  // followed by itself when the screen size changes.
  const int side = std::min(engine::Screen::width(), engine::Screen::height());
  minSwipeDistance_ = static_cast<float>(side) / divisor_;
}

void SwipeGestureInput::SetDirections(const std::vector<SwipeDirection>& directions) {
  directionSet_ = SwipeDirectionSet(directions);
}

void SwipeGestureInput::BeginPress() {
  pressStart_ = engine::Input::mousePosition();
  swipe_ = engine::Vector3::zero();
  pressed_ = true;
}

void SwipeGestureInput::ReleaseTap() {
  if (engine::Input::GetMouseButtonUp(0) && tapOnRelease_) Tapped.Invoke();
}

void SwipeGestureInput::Start() {
  RecomputeMinDistance();
  // With kNoSet, directions given through SetDirections before Start are kept.
  if (directionSetType_ != SwipeDirections::kNoSet) SetDirections(SwipeDirections::Create(directionSetType_));
}

void SwipeGestureInput::Update() {
  if (HandleLongPress()) return;
  if (engine::Input::GetMouseButtonDown(0)) BeginPress();
  if (pressed_ && engine::Input::GetMouseButton(0)) DetectSwipe();
  if (continuous_) return;
  if (engine::Input::GetMouseButtonUp(0) && pressed_) Tapped.Invoke();
}

void SwipeGestureInput::DetectSwipe() {
  const engine::Vector3 pointer = engine::Input::mousePosition();
  swipe_ = pointer - pressStart_;
  if (swipe_.magnitude() < minSwipeDistance_) return;
  // Without a direction set there is nothing to report: the stroke counts as no swipe.
  if (directionSet_.empty()) return;
  Swiped.Invoke(directionSet_.Nearest(swipe_));
  // Ending the press limits it to one swipe and keeps Update from raising Tapped on the release.
  if (!continuous_) pressed_ = false;
  pressStart_ = pointer;
  swipe_ = engine::Vector3::zero();
}

bool SwipeGestureInput::LongPressAllowed() {
  PlayerService* players = ServiceLocator<PlayerService>::Get();
  if (!players) {
    if (!warnedNoGate_) {
      warnedNoGate_ = true;
      engine::Debug::LogWarning("SwipeGestureInput: PlayerService is missing; long presses are not recognised");
    }
    return false;
  }
  return players->CanThrow();
}

bool SwipeGestureInput::HandleLongPress() {
  if (!LongPressAllowed()) return false;
  const engine::Vector3 position = engine::Input::mousePosition();
  const engine::Vector2 pointer(position.x, position.y);
  const engine::Vector2 delta = pointer - lastPointer_;
  lastPointer_ = pointer;

  // The release is handled before the hold checks, while holdTime_ still tells whether this press
  // had become a long one.
  if (engine::Input::GetMouseButtonUp(0)) {
    if (holdTime_ >= kLongPressSeconds) LongPressEnded.Invoke();
    holdTime_ = 0.f;
  }
  const bool held = engine::Input::GetMouseButton(0);
  // Past the threshold, movement no longer resets the hold time; it feeds the drag, from the frame
  // after LongPressStarted.
  if (held && holdTime_ >= kLongPressSeconds) {
    LongPressDragged.Invoke(DirectionInputFilter::StepDrag(drag_, delta));
    return true;
  }
  if (held) {
    if (delta.sqrMagnitude() > 0.f) {
      holdTime_ = 0.f;
    } else {
      holdTime_ += engine::Time::deltaTime();
      if (holdTime_ >= kLongPressSeconds) {
        // Seeded anew at each start, so no drag carries over from an earlier long press.
        drag_ = engine::Vector2(kLongPressStartX, 0.f);
        LongPressStarted.Invoke();
        return true;
      }
    }
  }
  return false;
}

void SwipeGestureInput::Serialize(engine::Archive& a) {
  a("divisor", divisor_);
  a("continuous", continuous_);
  a("directionSetType", directionSetType_);
  a("tapOnRelease", tapOnRelease_);
}

}  // namespace game
