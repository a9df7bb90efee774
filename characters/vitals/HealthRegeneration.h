#pragma once
// The regeneration skill: while the character is wounded, every interval it heals a share of its
// current health (truncated to whole points, with particles). The routine runs on the vitals'
// component and ends with it, or at Stop (also when this object goes).
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace game {

class LevelledVitals;

class HealthRegeneration {
 public:
  explicit HealthRegeneration(LevelledVitals* vitals) : vitals_(vitals) {}
  ~HealthRegeneration() { Stop(); }
  HealthRegeneration(const HealthRegeneration&) = delete;
  HealthRegeneration& operator=(const HealthRegeneration&) = delete;

  // Keeps the percentage and the interval, stops a running routine and starts a new one.
  void Start(float percent, float seconds);
  void Stop();

  bool running() const { return running_; }
  float percent() const { return percent_; }
  float intervalSeconds() const { return interval_.seconds; }

 private:
  static engine::IEnumerator Regenerate(engine::Ref<LevelledVitals> vitals, float percent,
                                        engine::WaitForSeconds interval);

  engine::Ref<LevelledVitals> vitals_;
  float percent_ = 0.f;
  engine::WaitForSeconds interval_;
  engine::Coroutine routine_;
  bool running_ = false;
};

}  // namespace game
