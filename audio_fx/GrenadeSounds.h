/*
 * Maps each grenade event to a sound id on the base player. Throw and explosion use default
 * options, while the countdown loops and so has a stop call of its own. PlayExplosion leaves the
 * countdown running; the caller ends it with StopCountdown.
 */
#pragma once
// The grenade body's sounds: throw, bounces, the looping countdown and the explosion.
#include "audio_fx/SoundPlayer.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class GrenadeSounds : public SoundPlayer {
 public:
  void PlayBounce() {
    // Bounces can follow each other faster than the clip ends, so the already-playing check is
    // turned off.
    SoundPlayOptions options{.DontCheckIfPlaying = true};
    Play(SoundId::GrenadeBouncing, options);
  }
  void PlayThrow() { Play(SoundId::ThrowGrenade); }
  void PlayExplosion() { Play(SoundId::GrenadeExplosion); }
  void PlayCountdown() { Play(SoundId::GrenadeCountdown, countdownOptions_); }
  void StopCountdown() { Stop(SoundId::GrenadeCountdown); }

  static void Reflect(engine::TypeBuilder<GrenadeSounds>& t) {
    t.Method("PlayBounce", &GrenadeSounds::PlayBounce);
    t.Method("PlayThrow", &GrenadeSounds::PlayThrow);
    t.Method("PlayExplosion", &GrenadeSounds::PlayExplosion);
    t.Method("PlayCountdown", &GrenadeSounds::PlayCountdown);
    t.Method("StopCountdown", &GrenadeSounds::StopCountdown);
  }

 private:
  SoundPlayOptions countdownOptions_{.Loop = true};
};

}  // namespace game
