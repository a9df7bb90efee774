/*
 * Ties the portal's sounds to another component's shots: Start subscribes to the referenced weapon
 * and begins the active loop, and the shot number passed to the handler then selects what is
 * played or stopped.
 */
#include "audio_fx/PortalSounds.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace game {

void PortalSounds::Start() {
  SoundPlayer::Start();
  Activate();
}

// Every successful call adds one more handler, so a second call would make OnShotFired run twice
// for each shot.
void PortalSounds::Activate() {
  IWeaponFireEffects* target = weapon.get();
  if (!target) {
    engine::Debug::LogError("PortalSounds on '" + gameObject()->name() +
                            "': no weapon finale is referenced (null reference); the portal stays silent");
    return;
  }
  // The handler stays for the finale's lifetime; it does nothing once this set is gone.
  target->AddFiredHandler([self = engine::Ref<PortalSounds>(this)](int shot) {
    if (PortalSounds* sounds = self.get()) sounds->OnShotFired(shot);
  });
  Play(SoundId::PortalActive, activeOptions_);
}

void PortalSounds::OnShotFired(int shot) {
  if (shot == 0) {
    Play(SoundId::PortalDestroying, destroyingOptions_);
  } else if (shot == 1) {
    Play(SoundId::PortalDestroyed, destroyedOptions_);
    Stop(SoundId::PortalActive, true);
  }
}

void PortalSounds::Serialize(engine::Archive& a) {
  SoundPlayer::Serialize(a);
  a("weapon", weapon);
}

}  // namespace game
