/*
 * Wraps a CountdownTimer that Update ticks each frame, and passes its progress and completion on
 * to event assets. Each new duration replaces the timer together with its handlers, while Restart
 * reuses the existing one.
 */
#include "ui/CountdownTimerView.h"

#include "core/CharacterRegistry.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace game {

void CountdownTimerView::Serialize(engine::Archive& a) {
  a("endEvent", endEvent);
  a("progressEvent", progressEvent);
}

void CountdownTimerView::Start() {
  if (CharacterRegistry* registry = CharacterRegistry::Instance()) {
    registry->Register(this, CharacterRegistry::kCountdownView);
    registered_ = true;
  }
}

void CountdownTimerView::OnDestroy() {
  if (registered_)
    if (CharacterRegistry* registry = CharacterRegistry::Instance()) registry->Unregister(this);
  timer_.reset();  // its handlers go with it
}

void CountdownTimerView::Update() {
  if (timer_) timer_->Tick();
}

bool CountdownTimerView::IsReady() const {
  if (!timer_) {
    engine::Debug::LogError("CountdownTimerView '" + name() + "': asked whether ready before a duration was set");
    return false;
  }
  return timer_->IsDone();
}

void CountdownTimerView::StartTimer(float milliseconds) {
  timer_ = std::make_unique<CountdownTimer>(milliseconds);
  // The handlers hold a Ref and look the view up on each call, so they do nothing once it is gone.
  timer_->ProgressChanged.Add([ref = engine::Ref<CountdownTimerView>(this)](float fraction) {
    if (CountdownTimerView* view = ref.get())
      if (GameEvent* e = view->progressEvent.get()) e->Raise(fraction);
  });
  timer_->Completed.Add([ref = engine::Ref<CountdownTimerView>(this)] {
    if (CountdownTimerView* view = ref.get())
      if (GameEvent* e = view->endEvent.get()) e->Raise();
  });
  // Both handlers must be attached before this call, since a duration of 0 completes inside it.
  timer_->Start();
  RaiseStart();
}

// Without a timer nothing starts, yet the start is still raised.
void CountdownTimerView::Restart() {
  if (timer_) timer_->Start();
  RaiseStart();
}

float CountdownTimerView::Reduce(float milliseconds) {
  if (!timer_) return 0.f;
  // Scales the timer's answer to milliseconds: 1.5 becomes 1500.
  return timer_->ReduceDurationMs(milliseconds) * 1000.f;
}

void CountdownTimerView::RaiseStart() {
  if (GameEvent* e = progressEvent.get()) e->Raise();
}

}  // namespace game
