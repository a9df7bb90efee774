#pragma once
// Base of the player's and the NPC friends' sound sets: shots by attack type, the wound sound on hits
// and footstep loops by ground surface.
#include <cstdint>

#include "audio_fx/IFootstepSounds.h"
#include "audio_fx/LoopingSoundSet.h"
#include "characters/DamageInfo.h"
#include "characters/IDamageReceiver.h"
#include "characters/IHitReceiver.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class CharacterSoundSet : public LoopingSoundSet, public IDamageReceiver, public IHitReceiver, public IFootstepSounds {
 public:
  static constexpr int kAlienPistolAttack = 64;
  static constexpr int kWoodSurface = 1;
  static constexpr int kSciFiSurface = 2;

  // The alien pistol's shot for attack type 64, the common single shot otherwise.
  void PlayShot(int attackType);
  // The wound sound for hits of attack type 4, 16, 32 or 67.
  void OnHit(engine::GameObject* source, const DamageInfo& hit);
  void OnDamaged(engine::GameObject* source, const DamageInfo& hit) override { OnHit(source, hit); }
  void OnHit(engine::GameObject* source, const DamageInfo& hit, const engine::Vector3& point) override;

  void PlayFootstep();
  void StopFootstep() { Stop(FootstepOf(surfaceKind_)); }
  void StopFootstepOf(int kind) { Stop(FootstepOf(kind)); }
  // Stops the current surface's footsteps; the next PlayFootstep uses the new surface.
  void SetSurface(int kind) override;
  void StartSteps() override { PlayFootstep(); }
  void StopSteps() override { StopFootstep(); }

  int32_t surfaceKind() const { return surfaceKind_; }
  // 1 wood, 2 sci-fi floor, anything else concrete.
  static SoundId FootstepOf(int kind);
  static bool WoundsOn(int attackType);

  template <class T>
  static void Reflect(engine::TypeBuilder<T>& t) {
    t.Method("PlayShot", &CharacterSoundSet::PlayShot);
    t.Method("PlayFootstep", &CharacterSoundSet::PlayFootstep);
    t.Method("StopFootstep", &CharacterSoundSet::StopFootstep);
    t.Method("StopFootstepOf", &CharacterSoundSet::StopFootstepOf);
    t.Method("SetSurface", &CharacterSoundSet::SetSurface);
  }

 protected:
  int32_t surfaceKind_ = 0;
  SoundPlayOptions footstepOptions_{.Loop = true};
  SoundPlayOptions shotOptions_{.DontCheckIfPlaying = true, .SwitchOff3D = true};
};

}  // namespace game
