#pragma once
// The life-drain skill: when the player's health is at or below the threshold percentage, that
// percentage of the player's maximum health is taken from the team, one point at a time from the
// healthiest members (by percentage), evening them down level by level and never from a member at
// or below the floor percentage; the player is healed by what was taken. Paced by a cooldown; off
// until an upgrade record switches it on.
#include <vector>

#include "characters/combat/ICooldown.h"
#include "characters/projectiles/DrainParticipant.h"
#include "engine/core/Ref.h"

namespace game {

class LevelledVitals;
struct UpgradeDefinition;

class HealthThresholdReaction {
 public:
  static constexpr int kRefusedCue = 3;

  void SetCooldown(ICooldown* cooldown) { cooldown_ = cooldown; }
  // Threshold and floor from the record's first two values, the cooldown's duration (ms) from the
  // third; then on.
  void Init(const UpgradeDefinition& record);
  bool CanReact() const;
  // Refused (the player above the threshold, or not ready): feedback cue 3. Else the drain; when it
  // took anything, the members lose their shares, the player heals the sum and the cooldown restarts.
  void React(DrainParticipant& owner, std::vector<DrainParticipant>& team);
  // The points the drain takes, shares recorded on the participants.
  int ComputeDrain(DrainParticipant& owner, std::vector<DrainParticipant>& team) const;
  // p % of the maximum health, rounded to 2 decimals (halves to even).
  static double PercentOfMax(const LevelledVitals& vitals, float p);

  float thresholdPercent() const { return thresholdPercent_; }
  float floorPercent() const { return floorPercent_; }
  bool enabled() const { return enabled_; }

 private:
  float thresholdPercent_ = 0.f;
  float floorPercent_ = 0.f;
  engine::Ref<ICooldown> cooldown_;
  bool enabled_ = false;
};

}  // namespace game
