/*
 * Plays the minigame's three selection results through the base player, each with the same option
 * record.
 */
#pragma once
// The minigame screen's selection sounds.
#include "audio_fx/SoundPlayer.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class Match3SelectionSounds : public SoundPlayer {
 public:
  void PlaySuccess() { Play(SoundId::Match3SelectedSuccess, screenOptions_); }
  void PlayFailed() { Play(SoundId::Match3SelectedFailed, screenOptions_); }
  void PlaySelected() { Play(SoundId::Match3Selected, screenOptions_); }

  // The lookup names are separate strings and must be kept in step with whatever calls these
  // methods by name.
  static void Reflect(engine::TypeBuilder<Match3SelectionSounds>& t) {
    t.Method("PlaySuccess", &Match3SelectionSounds::PlaySuccess);
    t.Method("PlayFailed", &Match3SelectionSounds::PlayFailed);
    t.Method("PlaySelected", &Match3SelectionSounds::PlaySelected);
  }

 private:
  // One record serves success, failure and selection alike, so a sound that needs other options
  // needs a record of its own.
  SoundPlayOptions screenOptions_{.DontCheckIfPlaying = true, .SwitchOff3D = true};
};

}  // namespace game
