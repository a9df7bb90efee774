/*
 * Plays the minigame's three message sounds through the base player, each with the same option
 * record.
 */
#pragma once
// The minigame screen's message sounds: decoding, and the three-element failure and success.
#include "audio_fx/SoundPlayer.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class Match3MessageSounds : public SoundPlayer {
 public:
  void PlayDecoding() { Play(SoundId::Match3DecodingMessage, screenOptions_); }
  void PlayFailed3() { Play(SoundId::Match3SelectedFailed3Elements, screenOptions_); }
  void PlaySuccess3() { Play(SoundId::Match3SelectedSuccess3Elements, screenOptions_); }

  // The registered names are plain strings, so renaming a method here does not rename the entry
  // that callers look up.
  static void Reflect(engine::TypeBuilder<Match3MessageSounds>& t) {
    t.Method("PlayDecoding", &Match3MessageSounds::PlayDecoding);
    t.Method("PlayFailed3", &Match3MessageSounds::PlayFailed3);
    t.Method("PlaySuccess3", &Match3MessageSounds::PlaySuccess3);
  }

 private:
  // Shared by the three plays, so a change here alters them all; the initializers must keep the
  // order in which SoundPlayOptions declares its fields.
  SoundPlayOptions screenOptions_{.DontCheckIfPlaying = true, .SwitchOff3D = true};
};

}  // namespace game
