/*
 * Copies the options of each call into one reused record before playing, overwriting five fields
 * so that no value carries over from an earlier call.
 */
#include "audio_fx/ObjectSoundsA.h"

namespace game {

void ObjectSoundsA::PlayWith(SoundId id, float volume, bool maximize3D, bool loop, bool dontCheck, bool switchOff3D) {
  sharedOptions_.Volume = volume;
  sharedOptions_.Maximize3D = maximize3D;
  sharedOptions_.Loop = loop;
  sharedOptions_.DontCheckIfPlaying = dontCheck;
  sharedOptions_.SwitchOff3D = switchOff3D;
  Play(id, sharedOptions_);
}

void ObjectSoundsA::StopSound(SoundId id) { Stop(id); }

}  // namespace game
