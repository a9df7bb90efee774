#pragma once
// A countdown on frame time that reports its start, progress and end through event assets to whatever
// the designers connected; it also serves as the player's attack, push and drain cooldowns (ICooldown).
// Not ready until one full duration has passed after StartTimer or Restart.
#include <memory>

#include "characters/combat/ICooldown.h"
#include "characters/vitals/CountdownTimer.h"
#include "core/GameEvent.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class CountdownTimerView : public engine::MonoBehaviour, public ICooldown {
 public:
  engine::Ref<GameEvent> endEvent;       // raised when the time is up
  engine::Ref<GameEvent> progressEvent;  // raised at each start, then with the progress fraction

  void Serialize(engine::Archive& a) override;
  // Registers the view with the character registry (kind 2); OnDestroy takes it out again.
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // False, with an error, before a duration was ever set.
  bool IsReady() const override;
  // A new timer of the duration, started at once; the start asset is raised after the start (so a
  // duration of 0 raises the end asset first).
  void StartTimer(float milliseconds);
  void SetDuration(float milliseconds) override { StartTimer(milliseconds); }
  // Starts the timer again (when there is one).
  void Restart() override;
  // Shortens the running timer's duration; answers it in ms (0 without a timer).
  float Reduce(float milliseconds) override;
  // Shortens the duration; the remaining time stays, so only the progress fraction moves.
  void Shorten(float milliseconds) { Reduce(milliseconds); }
  // Remaining time at or below 0; false before any timer.
  bool IsElapsed() const { return timer_ && timer_->IsDone(); }

  // Null until a duration is set.
  const CountdownTimer* timer() const { return timer_.get(); }

 private:
  void RaiseStart();
  std::unique_ptr<CountdownTimer> timer_;
  bool registered_ = false;
};

}  // namespace game
