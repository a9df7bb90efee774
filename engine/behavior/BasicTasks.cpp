/*
 * Times a wait on the game clock by shifting its start past pauses instead of summing elapsed
 * time.
 */
#include "engine/behavior/BasicTasks.h"

#include "engine/core/Archive.h"
#include "engine/core/Time.h"

namespace engine::behavior {

void Wait::OnStart() {
  startTime_ = Time::time();
  pausedAt_ = -1.f;
}

TaskStatus Wait::OnUpdate() {
  return Time::time() - startTime_ >= waitTime.Value() ? TaskStatus::Success : TaskStatus::Running;
}

// A pause does not count toward the wait.
void Wait::OnPause(bool paused) {
  if (paused) {
    pausedAt_ = Time::time();
  } else if (pausedAt_ >= 0.f) {
    // Started at 10 and paused from 12 to 15, the start becomes 13, so 2 seconds stay counted.
    startTime_ += Time::time() - pausedAt_;
    pausedAt_ = -1.f;
  }
}

void Wait::Serialize(Archive& a) { a("waitTime", waitTime); }

}  // namespace engine::behavior
