#pragma once
// The mine planted inside a corpse: its looping sound.
#include "audio_fx/SoundPlayer.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class CorpseMineSounds : public SoundPlayer {
 public:
  void PlayPlanted() {
    SoundPlayOptions options{.Loop = true};
    Play(SoundId::MinePlantedInsideCorpse, options);
  }

  static void Reflect(engine::TypeBuilder<CorpseMineSounds>& t) {
    t.Method("PlayPlanted", &CorpseMineSounds::PlayPlanted);
  }
};

}  // namespace game
