#pragma once
// The fire-extinguisher pickup's sound, played on an object that outlives the pickup.
#include "audio_fx/SoundPlayer.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class ExtinguisherPickupSounds : public SoundPlayer {
 public:
  // Detaches the object from its parent (world position kept), plays the pickup sound and destroys the
  // object once it is over (at once when it did not start).
  void PlayAndDestroy();

  static void Reflect(engine::TypeBuilder<ExtinguisherPickupSounds>& t) {
    t.Method("PlayAndDestroy", &ExtinguisherPickupSounds::PlayAndDestroy);
  }
};

}  // namespace game
