#pragma once
// A skill object made from an upgrade record: when health is low it heals a share of the maximum,
// at most once per interval of the realtime clock (the first heal is allowed at once).
#include "world/shop/UpgradeDefinition.h"

namespace game {

class LevelledVitals;

class LowHealthHeal {
 public:
  // value: the heal percentage, value2: the threshold percentage, value3: the interval in seconds.
  void Init(const UpgradeDefinition& settings);
  // Health above 0 and at most the threshold, and the interval over: heals with particles.
  void TryHeal(LevelledVitals* vitals);
  // Strictly more than the interval since the last heal.
  bool IsIntervalOver() const;

  const UpgradeDefinition& settings() const { return settings_; }

 private:
  UpgradeDefinition settings_;
  double interval_ = 0.0;
  double lastHeal_ = 0.0;
  bool healed_ = false;
};

}  // namespace game
