#pragma once
// Rumble presets by key: motor speeds and a duration.
#include <map>
#include <optional>

namespace game {

struct RumblePreset {
  float lowFrequency = 0.f;   // 0 to 1
  float highFrequency = 0.f;  // 0 to 1
  int durationMs = 0;
};

class RumblePresetTable {
 public:
  // The weapon feedback rumble.
  static constexpr int kWeaponFeedback = 0;

  // Holds key 0: 0.25 low, 0.85 high, 100 ms.
  RumblePresetTable();

  // An existing key is refused with an error; the stored preset stays. Returns whether it was added.
  bool Add(int key, const RumblePreset& preset);
  // The preset of the key; a missing key logs an error naming it and gives nothing.
  std::optional<RumblePreset> Get(int key) const;
  bool Contains(int key) const { return presets_.count(key) != 0; }
  size_t size() const { return presets_.size(); }

 private:
  std::map<int, RumblePreset> presets_;
};

}  // namespace game
