/*
 * Plays the pillar's two impact sounds and merges new sound entries into the player's list,
 * rebuilding the sources afterwards.
 */
#include "audio_fx/CollapsingPillarSounds.h"

#include <algorithm>

namespace game {

void CollapsingPillarSounds::SetEntries(std::vector<SoundEntry> replacement) {
  std::vector<SoundEntry>& current = entries();
  // Only the entries present before the call are compared, so two equal new entries are both
  // added. The iterators are taken afresh each round because push_back may reallocate the vector.
  const size_t kept = current.size();
  for (SoundEntry& e : replacement) {
    const auto first = current.begin();
    const auto last = first + static_cast<std::ptrdiff_t>(kept);
    const bool known = std::any_of(first, last, [&e](const SoundEntry& k) {
      return k.Id == e.Id && k.Clip == e.Clip && k.Output == e.Output;
    });
    if (!known) current.push_back(std::move(e));
  }
  BuildSources();
}

void CollapsingPillarSounds::PlaySmallImpact() {
  SoundPlayOptions options{.Maximize3D = true};
  Play(SoundId::CollapsingPillarsSmall, options);
}

void CollapsingPillarSounds::PlayLargeImpact() {
  SoundPlayOptions options{.Maximize3D = true};
  Play(SoundId::CollapsingPillarsLarge, options);
}

}  // namespace game
