#pragma once
// The fire hazard's loop, kept in step with the mute setting.
#include <functional>

#include "audio_fx/LoopingSoundSet.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class FireSounds : public LoopingSoundSet {
 public:
  void TurnOn() {
    SoundPlayOptions options{.Loop = true};
    Play(SoundId::Fire, options);
    loopState_ = 1;
  }
  // Fades the loop out; onEnd runs when the fade has ended (not when nothing was playing).
  void TurnOff(std::function<void()> onEnd) {
    Stop(SoundId::Fire, true, std::move(onEnd));
    loopState_ = 0;
  }
  void TurnOff() { TurnOff({}); }

  static void Reflect(engine::TypeBuilder<FireSounds>& t) {
    t.Method("TurnOn", &FireSounds::TurnOn);
    t.Method("TurnOff", static_cast<void (FireSounds::*)()>(&FireSounds::TurnOff));
  }

 protected:
  void OnMuteChanged() override { PlayOrStop(SoundId::Fire, false); }
};

}  // namespace game
