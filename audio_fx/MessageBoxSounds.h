/*
 * Plays the message box sounds with two option records, one for the looping countdown and one for
 * the single sounds.
 */
#pragma once
// The minigame's world message box: appearing, the looping countdown and flying away.
#include "audio_fx/SoundPlayer.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class MessageBoxSounds : public SoundPlayer {
 public:
  void PlayAppear() { Play(SoundId::MessageBox, boxOptions_); }
  void PlayCountdown() { Play(SoundId::MessageBoxCountdown, countdownOptions_); }
  // The countdown loops, so whoever starts it must also call this to end it.
  void StopCountdown() { Stop(SoundId::MessageBoxCountdown); }
  void PlayFlyAway() { Play(SoundId::MessageBoxFlyAway, boxOptions_); }

  static void Reflect(engine::TypeBuilder<MessageBoxSounds>& t) {
    t.Method("PlayAppear", &MessageBoxSounds::PlayAppear);
    t.Method("PlayCountdown", &MessageBoxSounds::PlayCountdown);
    t.Method("StopCountdown", &MessageBoxSounds::StopCountdown);
    t.Method("PlayFlyAway", &MessageBoxSounds::PlayFlyAway);
  }

 private:
  // Kept apart from the box record so that appearing and flying away do not loop.
  SoundPlayOptions countdownOptions_{.Loop = true};
  SoundPlayOptions boxOptions_{.SwitchOff3D = true};
};

}  // namespace game
