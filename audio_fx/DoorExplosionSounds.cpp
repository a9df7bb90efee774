#include "audio_fx/DoorExplosionSounds.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace game {

void DoorExplosionSounds::Awake() {
  SoundPlayer::Awake();
  ExplodingDoor* target = door.get();
  if (!target) {
    engine::Debug::LogError("DoorExplosionSounds on '" + gameObject()->name() +
                            "': no exploding door is referenced (null reference); the blast will not sound");
    return;
  }
  // The handler stays for the door's lifetime; it does nothing once this set is gone.
  target->Exploded.Add([self = engine::Ref<DoorExplosionSounds>(this)] {
    if (DoorExplosionSounds* sounds = self.get()) sounds->OnExploded();
  });
}

void DoorExplosionSounds::OnExploded() { Play(SoundId::DoorExplosion, blastOptions_); }

void DoorExplosionSounds::Serialize(engine::Archive& a) {
  SoundPlayer::Serialize(a);
  a("door", door);
}

}  // namespace game
