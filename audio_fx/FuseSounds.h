/*
 * Forwards one call to the base player with default options and registers it under its name.
 */
#pragma once
// The fuse box's sound.
#include "audio_fx/SoundPlayer.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class FuseSounds : public SoundPlayer {
 public:
  void PlayOpen() { Play(SoundId::OpenFuse); }

  static void Reflect(engine::TypeBuilder<FuseSounds>& t) { t.Method("PlayOpen", &FuseSounds::PlayOpen); }
};

}  // namespace game
