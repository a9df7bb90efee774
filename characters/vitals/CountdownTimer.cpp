/*
 * Counts a duration down by frame delta times: Start refills and arms it, Tick advances it and
 * does nothing once it is stopped.
 */
#include "characters/vitals/CountdownTimer.h"

#include "engine/core/Time.h"

namespace game {

void CountdownTimer::SetDurationMs(float ms) { duration_ = remaining_ = ms / 1000.f; }

void CountdownTimer::Start() {
  running_ = true;
  remaining_ = duration_;
  if (duration_ <= 0.f) Completed.Invoke();
}

void CountdownTimer::Tick() {
  if (remaining_ <= 0.f || !running_) return;
  remaining_ -= engine::Time::deltaTime();
  ProgressChanged.Invoke((duration_ - remaining_) / duration_);
  if (remaining_ <= 0.f) {
    // Cleared before the event, so a handler that calls Start again keeps its restart.
    running_ = false;
    Completed.Invoke();
  }
}

float CountdownTimer::ReduceDurationMs(float ms) { return duration_ -= ms / 1000.f; }

}  // namespace game
