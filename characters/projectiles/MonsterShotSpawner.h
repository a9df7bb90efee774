#pragma once
// The ranged monster's attack behaviour: every shot leaves from the monster's one muzzle, with the
// muzzle's position and rotation.
#include <memory>

#include "characters/projectiles/PooledShotSpawner.h"
#include "engine/core/Ref.h"

namespace game {

class MonsterShotSpawner : public PooledShotSpawner {
 public:
  MonsterShotSpawner(IAttackAnimator* animator, IAttackListener* listener, const AttackDefinitionVariant* shotAsset,
                     int projectileLayer, int hitMask, std::shared_ptr<ICooldown> cooldown, engine::Transform* muzzle);
  MonsterShotSpawner(IAttackAnimator* animator, IAttackListener* listener, const AttackDefinitionVariant* shotAsset,
                     int projectileLayer, int hitMask, ICooldown* cooldownComponent, engine::Transform* muzzle);

  void PerformAttack(engine::GameObject* attacker) override { TryShoot(attacker, muzzle_.get()); }
  engine::Transform* muzzle() const { return muzzle_.get(); }

 private:
  engine::Ref<engine::Transform> muzzle_;
};

}  // namespace game
