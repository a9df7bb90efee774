#pragma once
// A small frame-driven timer: its owner ticks it every frame; it reports progress and completion.
#include "engine/core/Event.h"

namespace game {

class CountdownTimer {
 public:
  engine::Event<> Completed;
  engine::Event<float> ProgressChanged;  // (duration − remaining) / duration

  CountdownTimer() = default;
  explicit CountdownTimer(float durationMs) { SetDurationMs(durationMs); }

  // Duration and remaining time both ms / 1000 seconds.
  void SetDurationMs(float ms);
  // Runs from the full duration; a duration at or below 0 completes at once.
  void Start();
  // Takes the frame's delta time off while running; completes once when the time is up.
  void Tick();
  // Shortens the duration (the remaining time is unchanged); answers the new duration in seconds.
  float ReduceDurationMs(float ms);

  float Elapsed() const { return duration_ - remaining_; }
  // 0 for a timer without duration.
  float Progress() const { return duration_ != 0.f ? (duration_ - remaining_) / duration_ : 0.f; }
  bool IsDone() const { return remaining_ <= 0.f; }
  bool running() const { return running_; }
  float remaining() const { return remaining_; }
  float duration() const { return duration_; }

 private:
  float remaining_ = 0.f;
  float duration_ = 0.f;
  bool running_ = false;
};

}  // namespace game
