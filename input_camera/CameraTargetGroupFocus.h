#pragma once
// Steers two entries of the level camera's target group: slot 1, the focus slot, whose weight fades
// in and out as a subject comes into frame or leaves it, and slot 2, the event slot, set at once
// with a focus-changed notification and released after a delay. The level manager owns one and runs
// its fades as coroutines on itself (the host).
//
// Lifetime: fades stop when the focus object goes (or with the host); delayed releases are cancelled
// when the focus object or its host goes; a destroyed target group is never written.
#include <cstdint>
#include <memory>

#include "engine/cinemachine/CinemachineTargetGroup.h"
#include "engine/core/Coroutine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace game {

class CameraTargetGroupFocus {
 public:
  static constexpr int kFocusSlot = 1;
  static constexpr int kEventSlot = 2;
  static constexpr float kStepSeconds = 0.01f;
  // Share of the frame's smoothed duration the weight moves per step.
  static constexpr float kFadeRate = 0.25f;

  // Reads slot 1's weight as the full focus weight. A missing group or one with fewer than two
  // entries is logged; every operation then logs and does nothing.
  CameraTargetGroupFocus(engine::CinemachineTargetGroup* group, engine::MonoBehaviour* host);
  ~CameraTargetGroupFocus();
  CameraTargetGroupFocus(const CameraTargetGroupFocus&) = delete;
  CameraTargetGroupFocus& operator=(const CameraTargetGroupFocus&) = delete;

  // Fades slot 1 to a new subject (t) or away (null). A subject with the special tag takes slot 1 at
  // once and ends a fade-out under way (a fade-in goes on); in listed levels nothing else happens.
  void Focus(engine::Transform* t);
  // Notifies the focus change, then puts t into slot 2.
  void SetEventTarget(engine::Transform* t);
  // After `milliseconds` (unscaled): notifies and puts t (usually null) into slot 2. A later request
  // replaces a waiting one, so the release always belongs to the latest event target.
  void ReleaseEventTargetAfter(engine::Transform* t, int milliseconds);
  // GameEvents::CameraFocusChanged with whether t is given.
  static void RaiseFocusChanged(engine::Transform* t);

  // One entry's target or weight; false (logged) for a slot beyond the entries. Weights are kept at
  // zero or above; a non-finite weight is refused.
  bool SetTarget(int slot, engine::Transform* t);
  bool SetWeight(int slot, float weight);
  engine::Transform* GetTarget(int slot) const;
  float GetWeight(int slot) const;  // 0 for a slot beyond the entries
  // The scene object of a slot's target, null when the slot is empty.
  engine::GameObject* GetTargetObject(int slot) const;

  // Slot-1 shortcuts.
  void ClearFocusTarget() { SetTarget(kFocusSlot, nullptr); }
  float FocusSlotWeight() const { return GetWeight(kFocusSlot); }
  void SetFocusSlotWeight(float weight) { SetWeight(kFocusSlot, weight); }

  // Stops the running fade of slot 1, if any.
  void StopFade();
  bool fading() const;
  bool releasePending() const { return releasePending_; }
  // Slot 1's authored weight: the full weight of a focus.
  float focusWeight() const { return focusWeight_; }
  engine::CinemachineTargetGroup* targetGroup() const { return group_.get(); }
  engine::MonoBehaviour* host() const { return host_.get(); }
  // Cancelled when this object goes: work that waits on it ties itself to this.
  engine::CancellationToken lifetimeToken() const { return lifetime_.Token(); }

 private:
  bool HasSlot(int slot, const char* operation) const;
  engine::IEnumerator FadeIn(engine::Ref<engine::Transform> t);
  engine::IEnumerator FadeOut();
  engine::Task<> ReleaseAfter(engine::Ref<engine::Transform> t, int milliseconds, engine::CancellationToken token);
  void CancelRelease();

  engine::Ref<engine::CinemachineTargetGroup> group_;
  float focusWeight_ = 0.f;
  engine::WaitForSeconds step_{kStepSeconds};
  engine::Ref<engine::MonoBehaviour> host_;
  bool releasePending_ = false;
  engine::Coroutine fade_;
  bool fadingOut_ = false;  // fade_ is the fade-out
  engine::CancellationTokenSource lifetime_;
  std::unique_ptr<engine::CancellationTokenSource> release_;
  engine::CancellationTokenRegistration hostGone_;
};

}  // namespace game
