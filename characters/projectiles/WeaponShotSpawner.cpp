/*
 * Connects the pooled shooting of the base class to a weapon model. The model's bullet asset is
 * read once, at construction, and handed to the base, while the muzzle is asked for again at each
 * attack. The damage text and range come from the base's asset, so they do not need the model
 * itself.
 */
#include "characters/projectiles/WeaponShotSpawner.h"

#include <cmath>

#include "engine/core/Debug.h"

namespace game {

namespace {
// A free function because it runs while the base class is being constructed, before provider_
// exists. A null provider is logged and gives a null asset.
const AttackDefinitionVariant* AssetOf(IMuzzleProvider* provider) {
  if (!provider) engine::Debug::LogError("WeaponShotSpawner: no weapon model to shoot with");
  return provider ? provider->AttackAsset() : nullptr;
}
}  // namespace

WeaponShotSpawner::WeaponShotSpawner(IAttackAnimator* animator, IAttackListener* listener, int projectileLayer,
                                     int hitMask, IMuzzleProvider* provider, ICooldown* cooldownComponent)
    : PooledShotSpawner(animator, listener, AssetOf(provider), projectileLayer, hitMask, cooldownComponent),
      provider_(provider) {}

// Differs from the constructor above only in the cooldown, which is passed on here as a shared
// pointer.
WeaponShotSpawner::WeaponShotSpawner(IAttackAnimator* animator, IAttackListener* listener, int projectileLayer,
                                     int hitMask, IMuzzleProvider* provider, std::shared_ptr<ICooldown> cooldown)
    : PooledShotSpawner(animator, listener, AssetOf(provider), projectileLayer, hitMask, std::move(cooldown)),
      provider_(provider) {}

void WeaponShotSpawner::PerformAttack(engine::GameObject* owner) {
  IMuzzleProvider* p = provider_.get();
  // The provider is held weakly, so the model may be gone by the time of an attack; then nothing
  // is fired.
  if (!p) return;
  TryShoot(owner, p->Muzzle(muzzleIndex_));
}

std::string WeaponShotSpawner::DamageText() const {
  const AttackDefinitionVariant* shot = shotAsset();
  if (!shot) return {};
  // lround rounds halves away from zero, so a damage of 2.5 to 7.4 reads "3-7".
  return std::to_string(static_cast<long>(std::lround(shot->MinDamage))) + "-" +
         std::to_string(static_cast<long>(std::lround(shot->MaxDamage)));
}

float WeaponShotSpawner::AttackRange() const {
  const AttackDefinitionVariant* shot = shotAsset();
  return shot ? shot->AttackRange : 0.f;
}

}  // namespace game
