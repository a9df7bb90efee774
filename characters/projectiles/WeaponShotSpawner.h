#pragma once
// Fires from the current weapon model: its bullet asset, and its muzzle for the owner's slot.
#include <string>

#include "characters/projectiles/IMuzzleProvider.h"
#include "characters/projectiles/PooledShotSpawner.h"

namespace game {

class WeaponShotSpawner : public PooledShotSpawner {
 public:
  // The provider is a component, held weakly; a null provider is reported and nothing is shot.
  WeaponShotSpawner(IAttackAnimator* animator, IAttackListener* listener, int projectileLayer, int hitMask,
                    IMuzzleProvider* provider, ICooldown* cooldownComponent);
  WeaponShotSpawner(IAttackAnimator* animator, IAttackListener* listener, int projectileLayer, int hitMask,
                    IMuzzleProvider* provider, std::shared_ptr<ICooldown> cooldown);

  // A shot from the provider's muzzle for the current slot.
  void PerformAttack(engine::GameObject* owner) override;
  void SetMuzzleIndex(int index) { muzzleIndex_ = index; }
  int muzzleIndex() const { return muzzleIndex_; }
  IMuzzleProvider* provider() const { return provider_.get(); }

  // "min-max" of the bullet asset's damage, whole numbers; empty without an asset.
  std::string DamageText() const;
  // The bullet asset's attack range; 0 without an asset.
  float AttackRange() const;

 private:
  engine::Ref<IMuzzleProvider> provider_;
  int muzzleIndex_ = 0;
};

}  // namespace game
