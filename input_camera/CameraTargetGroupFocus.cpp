/*
 * Steers two entries of a camera target group, fading the weight of the focus slot in coroutines
 * on the host and switching the event slot's target directly. Focus picks between an immediate
 * swap and a fade, and replaces the running fade before starting another. Event releases wait in a
 * cancellable task that a newer request supersedes. Both paths write through SetTarget and
 * SetWeight, which recheck the group and the slot, because the group can be destroyed while a fade
 * or a delay is suspended.
 */
#include "input_camera/CameraTargetGroupFocus.h"

#include <cmath>
#include <string>

#include "core/GameEvents.h"
#include "core/LevelUtility.h"
#include "core/TagHelper.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"

namespace game {

using engine::Debug;
using engine::Ref;
using engine::Transform;

CameraTargetGroupFocus::CameraTargetGroupFocus(engine::CinemachineTargetGroup* group, engine::MonoBehaviour* host)
    : group_(group), host_(host) {
  if (!group) {
    Debug::LogError("CameraTargetGroupFocus: no target group");
  } else if (group->m_Targets.size() < 2) {
    Debug::LogError("CameraTargetGroupFocus: the target group needs at least two entries, it has " +
                    std::to_string(group->m_Targets.size()));
  } else {
    // The weight found here becomes the upper end of each fade-in. An authored 1.5 is kept, while
    // a negative or non-finite value becomes 0, which leaves FadeIn nothing to climb to.
    const float w = group->m_Targets[kFocusSlot].weight;
    focusWeight_ = std::isfinite(w) && w > 0.f ? w : 0.f;
  }
  if (!host) Debug::LogError("CameraTargetGroupFocus: no host to run the fades");
  // The release waits die with the host as well as with this object.
  if (host) hostGone_ = host->destroyCancellationToken().Register([this] { CancelRelease(); });
}

CameraTargetGroupFocus::~CameraTargetGroupFocus() {
  // The registered callback captures this, so it is withdrawn before the members it touches go
  // away.
  hostGone_.Dispose();
  StopFade();
  CancelRelease();
  lifetime_.Cancel();
}

bool CameraTargetGroupFocus::HasSlot(int slot, const char* operation) const {
  engine::CinemachineTargetGroup* g = group_.get();
  if (!g) {
    Debug::LogError(std::string("CameraTargetGroupFocus.") + operation + ": the target group is gone");
    return false;
  }
  // The entry count is read on each call, so a two-entry group accepts slot 1 but refuses the
  // event slot.
  if (slot < 0 || static_cast<size_t>(slot) >= g->m_Targets.size()) {
    Debug::LogError(std::string("CameraTargetGroupFocus.") + operation + ": slot " + std::to_string(slot) +
                    " is out of range (" + std::to_string(g->m_Targets.size()) + " entries)");
    return false;
  }
  return true;
}

bool CameraTargetGroupFocus::SetTarget(int slot, Transform* t) {
  if (!HasSlot(slot, "SetTarget")) return false;
  group_->m_Targets[static_cast<size_t>(slot)].target = t;
  return true;
}

bool CameraTargetGroupFocus::SetWeight(int slot, float weight) {
  if (!HasSlot(slot, "SetWeight")) return false;
  // NaN compares false with everything and would slip past the clamp below, so it is refused
  // first; -0.5 is stored as 0.
  if (!std::isfinite(weight)) {
    Debug::LogError("CameraTargetGroupFocus.SetWeight: the weight is not a finite number");
    return false;
  }
  group_->m_Targets[static_cast<size_t>(slot)].weight = weight < 0.f ? 0.f : weight;
  return true;
}

// Unlike the setters this does not log, so null can mean an empty slot, a bad slot or a lost
// group.
Transform* CameraTargetGroupFocus::GetTarget(int slot) const {
  engine::CinemachineTargetGroup* g = group_.get();
  if (!g || slot < 0 || static_cast<size_t>(slot) >= g->m_Targets.size()) return nullptr;
  return g->m_Targets[static_cast<size_t>(slot)].target.get();
}

float CameraTargetGroupFocus::GetWeight(int slot) const {
  engine::CinemachineTargetGroup* g = group_.get();
  if (!g || slot < 0 || static_cast<size_t>(slot) >= g->m_Targets.size()) return 0.f;
  return g->m_Targets[static_cast<size_t>(slot)].weight;
}

engine::GameObject* CameraTargetGroupFocus::GetTargetObject(int slot) const {
  Transform* t = GetTarget(slot);
  return t ? t->gameObject() : nullptr;
}

void CameraTargetGroupFocus::RaiseFocusChanged(Transform* t) {
  // IsAlive makes a destroyed transform count as no focus, the same as null.
  GameEvents::CameraFocusChanged.Raise(engine::IsAlive(t));
}

void CameraTargetGroupFocus::Focus(Transform* t) {
  if (!HasSlot(kFocusSlot, "Focus")) return;
  if (engine::IsAlive(t) && t->gameObject()->CompareTag(TagHelper::kTagB)) {
    // A fade-out under way would empty the slot under the new target when it ends; a fade-in goes on.
    if (fadingOut_) StopFade();
    SetTarget(kFocusSlot, t);
    return;
  }
  // This comes before StopFade, so a refused request in a listed level leaves a running fade
  // untouched.
  if (LevelUtility::IsCurrentLevelListed()) return;
  // Two fades must never write the same weight, so the old one ends first.
  StopFade();
  engine::MonoBehaviour* host = host_.get();
  if (!host) {
    Debug::LogError("CameraTargetGroupFocus.Focus: the host is gone");
    return;
  }
  const bool fadeIn = engine::IsAlive(t);
  fade_ = fadeIn ? host->StartCoroutine(FadeIn(Ref<Transform>(t))) : host->StartCoroutine(FadeOut());
  // A fade-out from weight 0 may already be finished when StartCoroutine returns; asking fading()
  // keeps the flag from being set for it.
  fadingOut_ = !fadeIn && fading();
}

void CameraTargetGroupFocus::StopFade() {
  fadingOut_ = false;
  if (!fade_) return;
  // Straight to the scheduler: the host may be half torn down when this object goes with it.
  engine::World::coroutines().Stop(fade_);
  fade_ = engine::Coroutine();
}

// The handle stays set after a fade ends by itself, so the scheduler has to be asked as well.
bool CameraTargetGroupFocus::fading() const { return fade_ && engine::World::coroutines().IsRunning(fade_); }

engine::IEnumerator CameraTargetGroupFocus::FadeIn(Ref<Transform> t) {
  const bool hasTarget = GetTarget(kFocusSlot) != nullptr;
  // A subject that is already well in frame is swapped without a fade. With a full weight of 1, a
  // filled slot at 0.4 restarts from 0, while one at 0.8 only changes its target.
  const bool fade = !hasTarget || FocusSlotWeight() <= focusWeight_ * 0.5f;
  SetTarget(kFocusSlot, t.get());
  if (!fade) co_return;
  float w = 0.f;
  SetFocusSlotWeight(w);
  while (w < focusWeight_) {
    // The step follows the frame time: a smoothed 0.02 s times 0.25 moves the weight by 0.005, so
    // reaching 1 takes 200 steps.
    w = engine::Mathf::MoveTowards(w, focusWeight_, engine::Time::smoothDeltaTime() * kFadeRate);
    if (!group_) co_return;  // the group went with its scene: nothing left to write
    SetFocusSlotWeight(w);
    co_await step_;
  }
  if (group_) SetFocusSlotWeight(focusWeight_);
}

engine::IEnumerator CameraTargetGroupFocus::FadeOut() {
  float w = FocusSlotWeight();
  while (w > 0.f) {
    w = engine::Mathf::MoveTowards(w, 0.f, engine::Time::smoothDeltaTime() * kFadeRate);
    if (!group_) co_return;
    SetFocusSlotWeight(w);
    co_await step_;
  }
  fadingOut_ = false;
  if (!group_) co_return;
  // The target is dropped only once its weight has reached 0, so the framing does not jump when it
  // goes.
  SetTarget(kFocusSlot, nullptr);
  SetFocusSlotWeight(0.f);
}

void CameraTargetGroupFocus::SetEventTarget(Transform* t) {
  if (!HasSlot(kEventSlot, "SetEventTarget")) return;
  // Listeners are told before the slot changes, so during the event GetTarget still returns the
  // previous event target.
  RaiseFocusChanged(t);
  SetTarget(kEventSlot, t);
}

void CameraTargetGroupFocus::ReleaseEventTargetAfter(Transform* t, int milliseconds) {
  if (!HasSlot(kEventSlot, "ReleaseEventTargetAfter")) return;
  // The newest event target owns slot 2: its release replaces the one still waiting.
  CancelRelease();
  release_ = std::make_unique<engine::CancellationTokenSource>();
  // The source and the flag are set before the task starts, because ReleaseAfter clears both when
  // its delay ends.
  releasePending_ = true;
  engine::Forget(ReleaseAfter(Ref<Transform>(t), milliseconds, release_->Token()));
}

engine::Task<> CameraTargetGroupFocus::ReleaseAfter(Ref<Transform> t, int milliseconds,
                                                    engine::CancellationToken token) {
  // The cancellation also protects this: the destructor cancels the token, so the lines below do
  // not run on a destroyed object.
  co_await engine::Delay(milliseconds, token);  // throws once replaced or once this object or its host went
  releasePending_ = false;
  release_.reset();
  if (!group_) co_return;
  RaiseFocusChanged(t.get());
  SetTarget(kEventSlot, t.get());
}

// Works with nothing waiting too, which lets the destructor, the host callback and each new
// request call it unconditionally.
void CameraTargetGroupFocus::CancelRelease() {
  if (release_) release_->Cancel();
  release_.reset();
  releasePending_ = false;
}

}  // namespace game
