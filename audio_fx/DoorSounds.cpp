/*
 * Plays a door's blocked sound at once or by a delayed call by name, and keeps loopState_ in step
 * with the floor fire's loop.
 */
#include "audio_fx/DoorSounds.h"

#include <cmath>

#include "engine/core/Debug.h"

namespace game {

void DoorSounds::PlayBlocked(float delay) {
  // Checked first because NaN compares unequal to 0 and would otherwise reach Invoke.
  if (!std::isfinite(delay)) {
    engine::Debug::LogError("DoorSounds.PlayBlocked: the delay is not a number; nothing is scheduled");
    return;
  }
  if (delay != 0.f) {
    Invoke(kBlockedNowMethod, delay);
    return;
  }
  Play(SoundId::DoorsBlocked, blockedOptions_);
}

void DoorSounds::FireOn() {
  SoundPlayOptions options{.Loop = true};
  Play(SoundId::FireOnDoorsFloor, options);
  loopState_ = 1;
}

void DoorSounds::FireOff() {
  Stop(SoundId::FireOnDoorsFloor, true);
  loopState_ = 0;
}

}  // namespace game
