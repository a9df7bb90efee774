#pragma once
// Per-call playback options of SoundPlayer::Play. A fresh record has every field 0 or false, and passing
// no record is the same as passing a fresh one. The player reads the record during the call only, so a
// caller may keep one record and change a field just before each call.

namespace game {

struct SoundPlayOptions {
  // 0 plays at the variant's remembered volume (the one its first play left); 0 < v <= 1 sets it; above
  // 1 counts as 1.
  float Volume = 0.f;
  // Heard up to 36 m instead of 18 m (ignored with SwitchOff3D); for this play only.
  bool Maximize3D = false;
  // The source loops; written on every play.
  bool Loop = false;
  // Plays even while a variant of the id is already playing.
  bool DontCheckIfPlaying = false;
  // Spatial blend 0: heard at full level everywhere; for this play only.
  bool SwitchOff3D = false;
  // Fades in from silence to the variant's remembered volume at 0.5 per second; the end callback then
  // marks the end of the fade-in, and Volume counts only at the variant's first play.
  bool Fade = false;
};

}  // namespace game
