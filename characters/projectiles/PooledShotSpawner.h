#pragma once
// The ranged attack behaviour: pooled projectiles placed at a muzzle and launched, each reported
// hit turned into damage by the shot asset and delivered to the victim's receivers, and the shots
// counted on the weapon item's amount (max = shots left, -1 unlimited). A weapon with no shot left
// is not ready: its 0 is reported once and nothing more leaves it. Dispose releases the pool.
#include <functional>
#include <memory>

#include "characters/combat/AttackBehaviour.h"
#include "characters/combat/AttackDefinition.h"
#include "characters/projectiles/ProjectileMover.h"
#include "core/AddressablePool.h"
#include "world/items/ItemAmount.h"

namespace game {

class LevelledVitals;

class PooledShotSpawner : public AttackBehaviour {
 public:
  using AmmoCallback = std::function<void(int)>;

  // The pool is built from the shot asset's prefab, size and growth; a missing asset is reported
  // and nothing is ever shot. Unlimited ammunition until SetAmmo.
  PooledShotSpawner(IAttackAnimator* animator, IAttackListener* listener, const AttackDefinitionVariant* shotAsset,
                    int projectileLayer, int hitMask, ICooldown* cooldownComponent);
  PooledShotSpawner(IAttackAnimator* animator, IAttackListener* listener, const AttackDefinitionVariant* shotAsset,
                    int projectileLayer, int hitMask, std::shared_ptr<ICooldown> cooldown);
  ~PooledShotSpawner() override;

  // An amount is set, a shot is left (or the amount is unlimited) and the cooldown is ready.
  bool IsReady() const;
  // One shot from the muzzle when ready and the pool hands out a projectile: launch, count the
  // shot, then the attack notice. No projectile: no shot counted, no notice. True when a shot left.
  bool TryShoot(engine::GameObject* owner, engine::Transform* muzzle);
  // Counts one shot without shooting.
  void ConsumeAmmo();
  // Counts on this amount from now on and reports its remaining shots to the callback at once.
  // A null amount is reported and changes nothing.
  void SetAmmo(std::shared_ptr<ItemAmount> amount, AmmoCallback callback);
  // Every pooled projectile goes back (the pool hands out nothing afterwards).
  void ReleaseAll();
  void Dispose() override { ReleaseAll(); }

  static void SetFinisherOption(float chance, float healthPercent);
  // At or below the threshold health percentage, a roll of 0 … 99 against the chance.
  static bool RollFinisher(const LevelledVitals* target);
  static int RollPercent();

  const std::shared_ptr<ItemAmount>& ammo() const { return ammo_; }
  const AttackDefinitionVariant* shotAsset() const { return shot_.get(); }
  AddressablePool<ProjectileMover>* pool() const { return pool_.get(); }

 protected:
  ProjectileMover* SpawnShot(engine::GameObject* owner, engine::Transform* muzzle);

 private:
  void CreatePool();
  void OnProjectileHit(engine::GameObject* owner, engine::GameObject* victim, const engine::Vector3& point);
  void ReportAmmo();

  std::shared_ptr<ItemAmount> ammo_;
  AmmoCallback ammoChanged_;
  std::unique_ptr<AddressablePool<ProjectileMover>> pool_;
  engine::Ref<const AttackDefinitionVariant> shot_;
  int projectileLayer_ = 0;
  int hitMask_ = 0;
  // Projectiles hold this weakly: a projectile still flying after the spawner went reports to nobody.
  struct HitRelay : IProjectileHitSink {
    explicit HitRelay(PooledShotSpawner* s) : spawner(s) {}
    void OnProjectileHit(engine::GameObject* owner, engine::GameObject* victim, const engine::Vector3& point) override {
      spawner->OnProjectileHit(owner, victim, point);
    }
    PooledShotSpawner* spawner;
  };
  std::shared_ptr<HitRelay> self_;
};

}  // namespace game
