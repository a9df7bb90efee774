/*
 * Spends a shared budget of whole points on wounded members in rounds. Each round rebuilds the
 * list of wounded with their rounded ratios, gathers those tied at the lowest, then either lifts
 * them towards the next ratio or splits the remaining points among them. Health changes made in
 * one round are therefore seen by the next.
 */
#include "characters/vitals/HealPool.h"

#include <algorithm>
#include <cmath>

#include "characters/vitals/LevelledVitals.h"
#include "engine/core/Debug.h"

namespace game {

double HealableVitals::Round2(double x) { return std::nearbyint(x * 100.0) / 100.0; }  // halves to even

HealableVitals::HealableVitals(LevelledVitals* v) : vitals(v) {
  ratio = Round2(static_cast<double>(v->CurrentHealth()) / static_cast<double>(v->MaxHealth()));
}

int HealableVitals::PointsFor(double r) const {
  return static_cast<int>(static_cast<double>(vitals->MaxHealth()) * r);
}

void HealableVitals::Heal(int points) const { vitals->Heal(static_cast<float>(points), true); }

bool HealPool::Distribute(const std::vector<engine::Ref<LevelledVitals>>& team) {
  std::vector<HealableVitals> entries;
  std::vector<const HealableVitals*> lowest;
  // Spent by this call: a pool made with less remaining than its total has spent nothing yet.
  const int before = remainingPoints_;
  while (remainingPoints_ >= 1) {
    entries.clear();
    for (const engine::Ref<LevelledVitals>& member : team) {
      LevelledVitals* v = member.get();
      if (!v) {
        engine::Debug::LogError("HealPool.Distribute: a team member has no vitals (null reference)");
        return remainingPoints_ != before;
      }
      // A member with 0 of 0 health counts as full, so it never reaches the ratio's division.
      if (!v->IsFullHealth()) entries.emplace_back(v);
    }
    if (entries.empty()) break;
    double low = entries.front().ratio;
    for (const HealableVitals& e : entries) low = std::min(low, e.ratio);
    lowest.clear();
    bool haveNext = false;
    double next = 0.0;
    for (const HealableVitals& e : entries) {
      if (e.ratio == low) {
        lowest.push_back(&e);
      } else if (!haveNext || e.ratio < next) {
        next = e.ratio;
        haveNext = true;
      }
    }
    const int n = static_cast<int>(lowest.size());
    if (haveNext) {
      // Both ratios are whole hundredths, so their difference is one too (0.6 - 0.3 is not 0.3 in
      // binary, and 29.999... points would truncate to 29).
      const int u = lowest.front()->PointsFor(HealableVitals::Round2(next - low));
      // With 100-point members at 0.3 and 0.6 and 100 points left, u is 30, so the first is raised
      // and 70 remain. The product is widened to keep it from overflowing int. A step of 0, or one
      // that would use up the pool, goes to the even split below.
      if (u != 0 && static_cast<long long>(u) * n < remainingPoints_) {
        for (const HealableVitals* e : lowest) {
          e->Heal(u);
          remainingPoints_ -= u;
        }
        continue;
      }
    }
    // In the same example both now stand at 0.6 and get 35 each. A remainder smaller than the tied
    // group gives 0 and ends the loop.
    const int a = remainingPoints_ / n;
    if (a == 0) break;
    for (const HealableVitals* e : lowest) {
      e->Heal(a);
      remainingPoints_ -= a;
    }
  }
  return remainingPoints_ != before;
}

}  // namespace game
