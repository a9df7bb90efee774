#pragma once
// The blast of an exploding door: joins the door's explosion callback when it wakes.
#include "audio_fx/SoundPlayer.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "world/objects/ExplodingDoor.h"

namespace game {

class DoorExplosionSounds : public SoundPlayer {
 public:
  // The player's awake, then OnExploded joins the referenced door's explosion callback (for good).
  void Awake() override;
  void OnExploded();

  // "door": the exploding door.
  void Serialize(engine::Archive& a) override;

  static void Reflect(engine::TypeBuilder<DoorExplosionSounds>& t) {
    t.Method("OnExploded", &DoorExplosionSounds::OnExploded);
  }

  engine::Ref<ExplodingDoor> door;

 private:
  SoundPlayOptions blastOptions_{.DontCheckIfPlaying = true, .SwitchOff3D = true};
};

}  // namespace game
