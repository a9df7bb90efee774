#pragma once
// The portal's sounds: its active loop from the start, then the two stages of its destruction.
#include "audio_fx/SoundPlayer.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "world/objects/Portal.h"

namespace game {

class PortalSounds : public SoundPlayer {
 public:
  // The player's start, then Activate.
  void Start() override;
  // Joins the referenced portal's stage callback (for good) and fades the active loop in.
  void Activate();
  // 0: the destroying sound; 1: the destroyed sound and the active loop fades out; others: nothing.
  void OnPortalStage(int stage);

  // "portal": the portal.
  void Serialize(engine::Archive& a) override;

  static void Reflect(engine::TypeBuilder<PortalSounds>& t) { t.Method("OnPortalStage", &PortalSounds::OnPortalStage); }

  engine::Ref<Portal> portal;

 private:
  SoundPlayOptions activeOptions_{.Loop = true, .DontCheckIfPlaying = true, .SwitchOff3D = true, .Fade = true};
  SoundPlayOptions destroyingOptions_{.DontCheckIfPlaying = true, .SwitchOff3D = true};
  SoundPlayOptions destroyedOptions_{.DontCheckIfPlaying = true, .SwitchOff3D = true};
};

}  // namespace game
