/*
 * Builds a record with a chosen first level threshold and passes its members to an archive by
 * name.
 */
#include "persistence/LevelProgressRecord.h"

#include <string>

#include "engine/core/Debug.h"

namespace game {

LevelProgressRecord::LevelProgressRecord(int firstThreshold) {
  // Checked before the cast to unsigned: -1 would become 4294967295, a threshold practically out
  // of reach.
  if (firstThreshold < 1) {
    engine::Debug::LogError("LevelProgressRecord: a first threshold of " + std::to_string(firstThreshold) +
                            " is refused; using " + std::to_string(ProgressCounters::kFirstThreshold));
    firstThreshold = static_cast<int>(ProgressCounters::kFirstThreshold);
  }
  Counters.ExperienceToNextLevel = static_cast<uint32_t>(firstThreshold);
}

void LevelProgressRecord::Serialize(engine::Archive& a) {
  a("Level", Level);
  a("Score", Score);
  a("Counters", Counters);
  a("Inventory", Inventory);
}

}  // namespace game
