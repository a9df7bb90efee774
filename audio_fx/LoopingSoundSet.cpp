/*
 * Applies the mute setting to a set's loop, doing nothing while no loop is meant to play.
 */
#include "audio_fx/LoopingSoundSet.h"

namespace game {

void LoopingSoundSet::PlayOrStop(SoundId id, bool dontCheck) {
  if (loopState_ == 0) return;
  if (muted()) {
    Stop(id);
    return;
  }
  loopOptions_.DontCheckIfPlaying = dontCheck;
  Play(id, loopOptions_);
}

}  // namespace game
