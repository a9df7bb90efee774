/*
 * Plays the hit and break sounds with one shared set of options, so a change to wallOptions_
 * alters both. With the already-playing check off, quick repeated hits each ask for a sound.
 */
#pragma once
// The hammer-breakable wall's sounds.
#include "audio_fx/SoundPlayer.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class HammerWallSounds : public SoundPlayer {
 public:
  void PlayBreak() { Play(SoundId::HammerWallBreak, wallOptions_); }
  void PlayHit() { Play(SoundId::HammerWallHit, wallOptions_); }

  static void Reflect(engine::TypeBuilder<HammerWallSounds>& t) {
    t.Method("PlayBreak", &HammerWallSounds::PlayBreak);
    t.Method("PlayHit", &HammerWallSounds::PlayHit);
  }

 private:
  SoundPlayOptions wallOptions_{.Maximize3D = true, .DontCheckIfPlaying = true};
};

}  // namespace game
