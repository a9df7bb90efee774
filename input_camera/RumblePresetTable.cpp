/*
 * Keeps rumble presets in a map by key. The constructor fills key 0, so a later Add with that key
 * is refused.
 */
#include "input_camera/RumblePresetTable.h"

#include "engine/core/Debug.h"

namespace game {

RumblePresetTable::RumblePresetTable() { presets_.emplace(kWeaponFeedback, RumblePreset{0.25f, 0.85f, 100}); }

bool RumblePresetTable::Add(int key, const RumblePreset& preset) {
  // A single emplace both tests and inserts; second is false when the key was already taken.
  if (!presets_.emplace(key, preset).second) {
    engine::Debug::LogErrorFormat("RumblePresetTable: a rumble preset with key {0} exists already", key);
    return false;
  }
  return true;
}

std::optional<RumblePreset> RumblePresetTable::Get(int key) const {
  auto it = presets_.find(key);
  if (it == presets_.end()) {
    engine::Debug::LogErrorFormat("RumblePresetTable: no rumble preset with key {0}", key);
    return std::nullopt;
  }
  return it->second;
}

}  // namespace game
