#pragma once
// A server's hum. It never marks its loop as meant to play, so the mute hook leaves it alone.
#include "audio_fx/LoopingSoundSet.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class ServerSounds : public LoopingSoundSet {
 public:
  void PlayHum() { Play(SoundId::Server, humOptions_); }

  static void Reflect(engine::TypeBuilder<ServerSounds>& t) { t.Method("PlayHum", &ServerSounds::PlayHum); }

 protected:
  void OnMuteChanged() override { PlayOrStop(SoundId::Server, false); }

 private:
  SoundPlayOptions humOptions_{.Loop = true};
};

}  // namespace game
