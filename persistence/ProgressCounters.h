#pragma once
// The experience counters of a level-progress record.
#include <cstdint>

#include "engine/core/Archive.h"

namespace game {

struct ProgressCounters {
  // The cost of the first player level in a new game.
  static constexpr uint32_t kFirstThreshold = 1000;

  uint32_t Experience = 0;                         // gathered towards the next player level
  uint32_t ExperienceToNextLevel = kFirstThreshold;  // never 0
  uint32_t PlayerLevel = 0;
  uint32_t UpgradePoints = 0;

  // Copies the four values; null changes nothing.
  void CopyFrom(const ProgressCounters* other);
  void CopyFrom(const ProgressCounters& other) { CopyFrom(&other); }

  // A stored value outside 0..4294967295 is clamped into that range with a warning.
  void Serialize(engine::Archive& a);
  bool operator==(const ProgressCounters&) const = default;
};

}  // namespace game
