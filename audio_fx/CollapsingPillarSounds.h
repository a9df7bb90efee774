#pragma once
// The falling pillar's sounds: impacts by size; its entries can be replaced at run time.
#include <vector>

#include "audio_fx/SoundPlayer.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class CollapsingPillarSounds : public SoundPlayer {
 public:
  // Replaces the authored entries and builds their sources; ids that only the old entries had stay
  // playable.
  void SetEntries(std::vector<SoundEntry> entries);
  void PlaySmallImpact();
  void PlayLargeImpact();

  static void Reflect(engine::TypeBuilder<CollapsingPillarSounds>& t) {
    t.Method("PlaySmallImpact", &CollapsingPillarSounds::PlaySmallImpact);
    t.Method("PlayLargeImpact", &CollapsingPillarSounds::PlayLargeImpact);
  }
};

}  // namespace game
