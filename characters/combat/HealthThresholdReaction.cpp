/*
 * Moves health from a team to its player in two stages. React checks threshold and cooldown, then
 * ComputeDrain plans the shares with Take, and only afterwards does ApplyDrain carry them out and
 * the owner heal by the sum. Init has to run, and a cooldown has to be set, before CanReact can
 * answer true.
 */
#include "characters/combat/HealthThresholdReaction.h"

#include <algorithm>
#include <cmath>

#include "characters/vitals/LevelledVitals.h"
#include "core/GameEvents.h"
#include "engine/core/Debug.h"
#include "world/shop/UpgradeDefinition.h"

namespace game {

namespace {
// Percentages closer than this are the same level.
constexpr double kSame = 1e-9;
}  // namespace

void HealthThresholdReaction::Init(const UpgradeDefinition& record) {
  thresholdPercent_ = record.value;
  floorPercent_ = record.value2;
  if (ICooldown* c = cooldown_.get()) c->SetDuration(record.value3);
  else engine::Debug::LogError("HealthThresholdReaction.Init: there is no cooldown (null reference)");
  enabled_ = true;
}

bool HealthThresholdReaction::CanReact() const {
  ICooldown* c = cooldown_.get();
  return enabled_ && c && c->IsReady();
}

// For example, 12.5 % of 33 is 4.125; times 100 that is 412.5, which rounds to the even 412 and
// gives 4.12.
double HealthThresholdReaction::PercentOfMax(const LevelledVitals& vitals, float p) {
  const double value = static_cast<double>(p) / 100.0 * static_cast<double>(vitals.MaxHealth());
  return std::nearbyint(value * 100.0) / 100.0;  // the default rounding mode: halves to even
}

void HealthThresholdReaction::React(DrainParticipant& owner, std::vector<DrainParticipant>& team) {
  if (!owner.vitals()) {
    engine::Debug::LogError("HealthThresholdReaction.React: the player has no vitals (null reference)");
    return;
  }
  if (owner.StartHealthPercent() > thresholdPercent_ || !CanReact()) {
    GameEvents::FeedbackCue.Raise(kRefusedCue);
    return;
  }
  const int amount = ComputeDrain(owner, team);
  // An empty drain leaves the cooldown as it was, so the skill can be tried again at once.
  if (amount == 0) return;
  for (DrainParticipant& member : team) member.ApplyDrain();
  owner.Heal(amount);
  if (ICooldown* c = cooldown_.get()) c->Restart();
  engine::Debug::Log("player: drained " + std::to_string(amount) + " health from the team");
}

int HealthThresholdReaction::ComputeDrain(DrainParticipant& owner, std::vector<DrainParticipant>& team) const {
  LevelledVitals* own = owner.vitals();
  if (!own) return 0;
  const double goal = PercentOfMax(*own, thresholdPercent_);
  const double floor = floorPercent_;
  double drained = 0.0;
  // Without the goal check one point would be taken before the first comparison with the goal.
  if (team.empty() || goal <= 0.0) return 0;
  // Each round brings the healthiest group down to the next level. With maxima of 100, health 80,
  // 80 and 60 and floor 20, the first two give 20 each, then all three go down together from 60.
  for (;;) {
    double top = -1.0;
    for (const DrainParticipant& p : team) top = std::max(top, p.StartHealthPercent());
    if (top <= floor + kSame) return static_cast<int>(drained);
    std::vector<DrainParticipant*> group;
    double next = -1.0;
    for (DrainParticipant& p : team) {
      const double percent = p.StartHealthPercent();
      if (std::fabs(percent - top) <= kSame) group.push_back(&p);
      else next = std::max(next, percent);
    }
    // No lower member exists, so the whole team is in the group and the floor is its next level.
    if (next < 0.0) next = floor;
    // Passes over the group until all of it has come down to the next level. A member whose last
    // point took it past that level (mixed maxima) waits for the others; the levels are then formed
    // again.
    auto above = [&](const DrainParticipant* p) { return p->StartHealthPercent() > next + kSame; };
    while (std::any_of(group.begin(), group.end(), above)) {
      bool took = false;
      for (DrainParticipant* p : group) {
        const double percent = p->StartHealthPercent();
        if (percent <= floor + kSame || !above(p)) continue;
        p->Take(1);
        drained += 1.0;
        took = true;
        // Points are whole, so a fractional goal rounds up: 4.12 is met by the fifth point.
        if (drained >= goal) return static_cast<int>(drained);
      }
      // Reached when the next level lies below the floor, as with members at 50 and 10 and floor
      // 20: the group stops at 20, and without this exit the loop would not end.
      if (!took) return static_cast<int>(drained);
    }
  }
}

}  // namespace game
