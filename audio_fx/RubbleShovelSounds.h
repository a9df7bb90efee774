/*
 * Gives the sound player one parameterless method for the shovel sound and registers it by name
 * for reflection.
 */
#pragma once
// The rubble dig spot's sound.
#include "audio_fx/SoundPlayer.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class RubbleShovelSounds : public SoundPlayer {
 public:
  void PlayDig() { Play(SoundId::RemoveRubbelWithAShovel); }

  static void Reflect(engine::TypeBuilder<RubbleShovelSounds>& t) { t.Method("PlayDig", &RubbleShovelSounds::PlayDig); }
};

}  // namespace game
