#pragma once
// A cooldown on the engine's realtime clock: it keeps running while the game is paused, and a
// change of the computer's date and time does not move it. Ready when made.
#include "characters/combat/ICooldown.h"

namespace game {

class Cooldown : public ICooldown {
 public:
  // Ready once more than the duration has passed since the last Restart (strictly more).
  bool IsReady() const override;
  void SetDuration(float milliseconds) override { durationMs_ = milliseconds; }
  void Restart() override;
  float Reduce(float milliseconds) override { return durationMs_ -= milliseconds; }

  float durationMs() const { return durationMs_; }

 private:
  double startSeconds_ = 0.0;
  bool started_ = false;
  float durationMs_ = 0.f;
};

}  // namespace game
