#pragma once
// The portal's sounds: its active loop from the start, then, following the weapon finale's shots,
// the destroying sound at every shot and the destroyed sound at the last.
#include "audio_fx/SoundPlayer.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "characters/combat/IWeaponFireEffects.h"

namespace game {

class PortalSounds : public SoundPlayer {
 public:
  // The player's start, then Activate.
  void Start() override;
  // Joins the referenced finale's shot callback and fades the active loop in.
  void Activate();
  // 0: the destroying sound; 1: the destroyed sound and the active loop fades out; others: nothing.
  void OnShotFired(int shot);

  // "weapon": the finale whose shots it follows.
  void Serialize(engine::Archive& a) override;

  static void Reflect(engine::TypeBuilder<PortalSounds>& t) { t.Method("OnShotFired", &PortalSounds::OnShotFired); }

  engine::Ref<IWeaponFireEffects> weapon;

 private:
  SoundPlayOptions activeOptions_{.Loop = true, .DontCheckIfPlaying = true, .SwitchOff3D = true, .Fade = true};
  SoundPlayOptions destroyingOptions_{.DontCheckIfPlaying = true, .SwitchOff3D = true};
  SoundPlayOptions destroyedOptions_{.DontCheckIfPlaying = true, .SwitchOff3D = true};
};

}  // namespace game
