#pragma once
// The electric hazard's hum, kept in step with the mute setting.
#include "audio_fx/LoopingSoundSet.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class ElectricitySounds : public LoopingSoundSet {
 public:
  void TurnOn() {
    SoundPlayOptions options{.Loop = true};
    Play(SoundId::Electricity, options);
    loopState_ = 1;
  }
  void TurnOff() {
    Stop(SoundId::Electricity, true);
    loopState_ = 0;
  }

  static void Reflect(engine::TypeBuilder<ElectricitySounds>& t) {
    t.Method("TurnOn", &ElectricitySounds::TurnOn);
    t.Method("TurnOff", &ElectricitySounds::TurnOff);
  }

 protected:
  void OnMuteChanged() override { PlayOrStop(SoundId::Electricity, false); }
};

}  // namespace game
