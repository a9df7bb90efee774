/*
 * Reacts once to a dialog's end and moves objects frame by frame. Both movers idle in Update until
 * a direction is set, then add direction x speed x frame time to the position. The scrolling one
 * stops for good at the bottom and leaves the delayed report to a task.
 */
#include "world/objects/LevelMovers.h"

#include <chrono>

#include "core/GameEvents.h"
#include "engine/core/Archive.h"
#include "engine/core/Time.h"

namespace game {
namespace {

// Compared with a squared length, so a direction shorter than 0.00001 counts as none.
constexpr float kStill = 1e-10f;

}  // namespace

void DialogEndRemover::Subscribe() {
  // OnEnable and Start both subscribe; removing first keeps it to one subscription.
  Unsubscribe();
  GameEvents::DialogFinished.Add<&DialogEndRemover::OnDialogFinished>(this);
}

void DialogEndRemover::Unsubscribe() { GameEvents::DialogFinished.Remove<&DialogEndRemover::OnDialogFinished>(this); }

void DialogEndRemover::OnDialogFinished() {
  Unsubscribe();
  // Inactive before the event is raised, so its listeners no longer find the object active.
  gameObject()->SetActive(false);
  GameEvents::NavigationChanged.Raise();
  Destroy(gameObject());
}

engine::IEnumerator AutoScrollMover::StartRoutine() {
  co_await engine::WaitForSeconds{startDelay};
  direction_ = engine::Vector3::up();
}

void AutoScrollMover::Update() {
  if (done_) return;
  if (direction_.sqrMagnitude() < kStill) return;
  transform()->set_position(transform()->position() + direction_ * (speed * engine::Time::deltaTime()));
  engine::ScrollRect* view = scrollView_.get();
  if (view && view->verticalNormalizedPosition() <= kBottom) {
    // Set before the task starts, so later frames return early and the task starts once.
    done_ = true;
    engine::Forget(FinishAfterDelay());
  }
}

engine::Task<> AutoScrollMover::FinishAfterDelay() {
  const engine::CancellationToken token = destroyCancellationToken();
  // The cast drops fractions of a millisecond: 0.0125 s waits 12 ms. Destruction during the wait
  // cancels it, and `finished` is not invoked.
  co_await engine::Delay(std::chrono::milliseconds(static_cast<long long>(endDelay * 1000.0f)), token);
  token.ThrowIfCancellationRequested();
  finished.Invoke();
}

void AutoScrollMover::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("speed", speed);
  a("scrollView", scrollView_);
  a("finished", finished);
  a("startDelay", startDelay);
  a("endDelay", endDelay);
}

void LinearMover::Update() {
  if (direction_.sqrMagnitude() < kStill) return;
  transform()->set_position(transform()->position() + direction_ * (speed * engine::Time::deltaTime()));
}

void LinearMover::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("speed", speed);
}

}  // namespace game
