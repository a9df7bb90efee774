#include "audio_fx/PortalSounds.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace game {

void PortalSounds::Start() {
  SoundPlayer::Start();
  Activate();
}

void PortalSounds::Activate() {
  Portal* target = portal.get();
  if (!target) {
    engine::Debug::LogError("PortalSounds on '" + gameObject()->name() +
                            "': no portal is referenced (null reference); the portal stays silent");
    return;
  }
  // The handler stays for the portal's lifetime; it does nothing once this set is gone.
  target->StageChanged.Add([self = engine::Ref<PortalSounds>(this)](int stage) {
    if (PortalSounds* sounds = self.get()) sounds->OnPortalStage(stage);
  });
  Play(SoundId::PortalActive, activeOptions_);
}

void PortalSounds::OnPortalStage(int stage) {
  if (stage == 0) {
    Play(SoundId::PortalDestroying, destroyingOptions_);
  } else if (stage == 1) {
    Play(SoundId::PortalDestroyed, destroyedOptions_);
    Stop(SoundId::PortalActive, true);
  }
}

void PortalSounds::Serialize(engine::Archive& a) {
  SoundPlayer::Serialize(a);
  a("portal", portal);
}

}  // namespace game
