#pragma once
// The melee attack of the melee monsters: each attack arms it, and the first hit its owner's hit
// zones detect afterwards takes the weapon asset's damage; later hits of the same swing do nothing.
#include <memory>

#include "characters/combat/AttackBehaviour.h"
#include "characters/combat/AttackDefinition.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class MeleeAttack : public AttackBehaviour {
 public:
  MeleeAttack(IAttackAnimator* animator, IAttackListener* listener, const WeaponAttackDefinition* weapon,
              std::shared_ptr<ICooldown> cooldown);
  ~MeleeAttack() override;

  // Keeps the attacker as the hit's source, then the attack notice.
  void PerformAttack(engine::GameObject* owner) override;
  // When ready: armed, then the cooldown restart, animation, listener and completion.
  void NotifyAttack();
  // From the hit zones: the first hit of an armed attack is applied, every other one ignored.
  void OnHitDetected(engine::GameObject* victim, const engine::Vector3& point);
  // What the hit zones hold; it hears nothing once the attack is disposed.
  std::weak_ptr<IHitDetectionListener> hitListener() const { return relay_; }
  void Dispose() override { relay_.reset(); }

  bool armed() const { return armed_; }
  engine::GameObject* owner() const { return owner_.get(); }

 private:
  struct Relay : IHitDetectionListener {
    explicit Relay(MeleeAttack* a) : attack(a) {}
    void OnHitDetected(engine::GameObject* victim, const engine::Vector3& point) override {
      attack->OnHitDetected(victim, point);
    }
    MeleeAttack* attack;
  };
  std::shared_ptr<Relay> relay_;
  engine::Ref<const WeaponAttackDefinition> weapon_;
  engine::Ref<engine::GameObject> owner_;
  bool armed_ = false;
};

}  // namespace game
