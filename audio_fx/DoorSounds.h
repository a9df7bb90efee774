#pragma once
// A door's sounds: open, close, blocked (now or after a delay) and the fire on its floor, whose loop
// follows the mute setting.
#include <string_view>

#include "audio_fx/LoopingSoundSet.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class DoorSounds : public LoopingSoundSet {
 public:
  static constexpr std::string_view kBlockedNowMethod = "PlayBlockedNow";

  void PlayOpen() { Play(SoundId::DoorsOpen); }
  void PlayClose() { Play(SoundId::DoorsClose); }
  // 0: the blocked sound now; otherwise PlayBlockedNow after that many seconds of game time.
  void PlayBlocked(float delay);
  void PlayBlockedNow() { Play(SoundId::DoorsBlocked, blockedOptions_); }
  void FireOn();
  void FireOff();

  static void Reflect(engine::TypeBuilder<DoorSounds>& t) {
    t.Method("PlayOpen", &DoorSounds::PlayOpen);
    t.Method("PlayClose", &DoorSounds::PlayClose);
    t.Method("PlayBlocked", &DoorSounds::PlayBlocked);
    t.Method(std::string(kBlockedNowMethod), &DoorSounds::PlayBlockedNow);
    t.Method("FireOn", &DoorSounds::FireOn);
    t.Method("FireOff", &DoorSounds::FireOff);
  }

 protected:
  void OnMuteChanged() override { PlayOrStop(SoundId::FireOnDoorsFloor, false); }

 private:
  SoundPlayOptions blockedOptions_{.Volume = 0.25f, .Maximize3D = true};
};

}  // namespace game
