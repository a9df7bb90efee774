#pragma once
// Base of the sound sets whose loop must follow the mute setting: loopState says whether the loop is
// meant to play, and each set's mute-change hook stops or restarts it through PlayOrStop.
#include <cstdint>

#include "audio_fx/SoundPlayer.h"

namespace game {

class LoopingSoundSet : public SoundPlayer {
 public:
  // Nothing while loopState is 0. Otherwise muted: stops id at once; unmuted: plays id with the loop
  // record, whose DontCheckIfPlaying is set to dontCheck first.
  void PlayOrStop(SoundId id, bool dontCheck);

  int32_t loopState() const { return loopState_; }
  const SoundPlayOptions& loopOptions() const { return loopOptions_; }

 protected:
  SoundPlayOptions loopOptions_{.Loop = true};
  int32_t loopState_ = 0;
};

}  // namespace game
