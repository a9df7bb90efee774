#pragma once
// The sound set of the characters' behaviour-tree tasks: plays any id with options given per call.
#include "audio_fx/SoundPlayer.h"

namespace game {

class ObjectSoundsA : public SoundPlayer {
 public:
  // Writes the values into the shared record (its Fade stays false) and plays id with it.
  void PlayWith(SoundId id, float volume, bool maximize3D, bool loop, bool dontCheck, bool switchOff3D);
  void StopSound(SoundId id);

  const SoundPlayOptions& sharedOptions() const { return sharedOptions_; }

 private:
  SoundPlayOptions sharedOptions_;
};

}  // namespace game
