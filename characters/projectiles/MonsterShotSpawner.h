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

  // A shot from the muzzle; the spawner's first shot is logged with the attacker's name.
  void PerformAttack(engine::GameObject* attacker) override;
  engine::Transform* muzzle() const { return muzzle_.get(); }
  int shots() const { return shots_; }

 private:
  engine::Ref<engine::Transform> muzzle_;
  int shots_ = 0;
};

}  // namespace game
