/*
 * Starts and stops one looping sound through the base player. The loop has no end of its own here,
 * so a PlayHum needs a later StopHum with the same sound id.
 */
#pragma once
// The hum of an electricity switch.
#include "audio_fx/SoundPlayer.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class ElectricitySwitchSounds : public SoundPlayer {
 public:
  void PlayHum() { Play(SoundId::Electricity, humOptions_); }
  void StopHum() { Stop(SoundId::Electricity); }

  static void Reflect(engine::TypeBuilder<ElectricitySwitchSounds>& t) {
    t.Method("PlayHum", &ElectricitySwitchSounds::PlayHum);
    t.Method("StopHum", &ElectricitySwitchSounds::StopHum);
  }

 private:
  SoundPlayOptions humOptions_{.Loop = true};
};

}  // namespace game
