/*
 * Guards the heartbeat with a flag, so repeated starts or stops send just one request to the sound
 * player.
 */
#include "audio_fx/PlayerSounds.h"

namespace game {

void PlayerSounds::StartHeartbeat() {
  if (heartbeatOn_) return;
  loopState_ = 1;
  heartbeatOn_ = true;
  Play(SoundId::HeartBeat, heartbeatOptions_);
}

void PlayerSounds::StopHeartbeat() {
  if (!heartbeatOn_) return;
  heartbeatOn_ = false;
  loopState_ = 0;
  Stop(SoundId::HeartBeat);
}

}  // namespace game
