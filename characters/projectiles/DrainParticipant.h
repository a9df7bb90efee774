#pragma once
// One character's share in a life drain: a working copy of its health that the drain lowers point
// by point, and the points taken so far, applied to the vitals only once the drain is settled.
#include "engine/core/Ref.h"

namespace game {

class LevelledVitals;

class DrainParticipant {
 public:
  explicit DrainParticipant(LevelledVitals* vitals);

  // The working health as a percentage of the maximum. Equal ratios give equal percentages
  // whatever the maxima (the ratio is taken first); 0 when the maximum is 0.
  double StartHealthPercent() const;
  // Takes n points of the working copy; answers the points taken so far.
  float Take(int points);
  // The points taken, as damage on the vitals.
  void ApplyDrain();
  // Heals with particles.
  void Heal(int points);

  LevelledVitals* vitals() const { return vitals_.get(); }
  float health() const { return health_; }
  float drained() const { return drained_; }

 private:
  engine::Ref<LevelledVitals> vitals_;
  float health_ = 0.f;
  float drained_ = 0.f;
};

}  // namespace game
