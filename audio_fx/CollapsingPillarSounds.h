#pragma once
// The falling pillar's sounds: impacts by size; its entries can be replaced at run time.
#include <vector>

#include "audio_fx/SoundPlayer.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class CollapsingPillarSounds : public SoundPlayer {
 public:
  // Takes a new set of entries and builds their sources. The entries already there stay (and stay
  // playable); an entry equal to one of them (same id, clip and output) is not added twice.
  void SetEntries(std::vector<SoundEntry> entries);
  void PlaySmallImpact();
  void PlayLargeImpact();

  static void Reflect(engine::TypeBuilder<CollapsingPillarSounds>& t) {
    t.Method("PlaySmallImpact", &CollapsingPillarSounds::PlaySmallImpact);
    t.Method("PlayLargeImpact", &CollapsingPillarSounds::PlayLargeImpact);
  }
};

}  // namespace game
