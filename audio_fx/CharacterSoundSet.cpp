/*
 * Picks sound ids from an attack type or ground surface and hands them to the inherited Play and
 * Stop. surfaceKind_ links the footstep methods: it decides both which loop starts and which one
 * is stopped.
 */
#include "audio_fx/CharacterSoundSet.h"

namespace game {

void CharacterSoundSet::PlayShot(int attackType) {
  Play(attackType == kAlienPistolAttack ? SoundId::AlienPistolShoot : SoundId::CharacterSingleShoot, shotOptions_);
}

bool CharacterSoundSet::WoundsOn(int attackType) {
  return attackType == 4 || attackType == 16 || attackType == 32 || attackType == 67;
}

void CharacterSoundSet::OnHit(engine::GameObject*, const DamageInfo& hit) {
  if (WoundsOn(hit.AttackType)) Play(SoundId::PlayerNPCTakingWounds);
}

void CharacterSoundSet::OnHit(engine::GameObject* source, const DamageInfo& hit, const engine::Vector3&) {
  OnHit(source, hit);
}

SoundId CharacterSoundSet::FootstepOf(int kind) {
  switch (kind) {
    case kWoodSurface:
      return SoundId::PlayerNPCFootstepWood;
    case kSciFiSurface:
      return SoundId::PlayerNPCFootstepSciFi;
    default:
      return SoundId::PlayerNPCFootstepConcrete;
  }
}

void CharacterSoundSet::PlayFootstep() { Play(FootstepOf(surfaceKind_), footstepOptions_); }

void CharacterSoundSet::SetSurface(int kind) {
  // Has to come before the assignment: StopFootstep derives its sound from surfaceKind_, so after
  // it the old surface's loop would play on.
  StopFootstep();
  surfaceKind_ = kind;
}

}  // namespace game
