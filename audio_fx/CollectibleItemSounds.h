#pragma once
// A collectible's pickup sound, played on an object that outlives the pickup.
#include "audio_fx/SoundPlayer.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class CollectibleItemSounds : public SoundPlayer {
 public:
  // Detaches the object from its parent (world position kept), plays the pickup sound and destroys the
  // object once it is over (at once when it did not start).
  void PlayAndDestroy();

  static void Reflect(engine::TypeBuilder<CollectibleItemSounds>& t) {
    t.Method("PlayAndDestroy", &CollectibleItemSounds::PlayAndDestroy);
  }

 private:
  SoundPlayOptions pickupOptions_{.DontCheckIfPlaying = true, .SwitchOff3D = true};
};

}  // namespace game
