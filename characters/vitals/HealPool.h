#pragma once
// The fair share of a number of heal points over a team: the members with the lowest health ratio
// are raised together to the next ratio above them, until the points run out; what cannot be split
// evenly among the lowest stays in the pool. Ratios are compared rounded to 2 decimals (halves to
// even), so members of different maxima count as level when their rounded ratios are equal.
#include <vector>

#include "engine/core/Ref.h"

namespace game {

class LevelledVitals;

// One wounded member as the pool sees it.
struct HealableVitals {
  LevelledVitals* vitals = nullptr;
  double ratio = 0.0;  // current / maximum health, rounded to 2 decimals (halves to even)

  explicit HealableVitals(LevelledVitals* v);
  // maximum health × r, truncated toward zero.
  int PointsFor(double r) const;
  // LevelledVitals::Heal with particles; never above the maximum.
  void Heal(int points) const;
  // x rounded to 2 decimals, halves to even.
  static double Round2(double x);
};

class HealPool {
 public:
  explicit HealPool(int points) : totalPoints_(points), remainingPoints_(points) {}
  // From a settings record of two numbers: the first is what remains, the second the total.
  HealPool(int first, int second) : totalPoints_(second), remainingPoints_(first) {}

  // Heals the team (members at full health are left out); true when this call spent at least one point.
  // Points swallowed by a member's maximum still count as spent. A missing member stops the
  // share with an error (the points spent so far stay spent).
  bool Distribute(const std::vector<engine::Ref<LevelledVitals>>& team);

  int totalPoints() const { return totalPoints_; }
  int remainingPoints() const { return remainingPoints_; }

 private:
  int totalPoints_ = 0;
  int remainingPoints_ = 0;
};

}  // namespace game
