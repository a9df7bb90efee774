/*
 * Arms one hit per swing: an attack that passes the readiness check sets the flag, and the first
 * hit relayed from the zones clears it and applies the weapon asset.
 */
#include "characters/projectiles/MeleeAttack.h"

#include "engine/core/Debug.h"

namespace game {

MeleeAttack::MeleeAttack(IAttackAnimator* animator, IAttackListener* listener, const WeaponAttackDefinition* weapon,
                         std::shared_ptr<ICooldown> cooldown)
    : AttackBehaviour(animator, listener, weapon, std::move(cooldown)),
      relay_(std::make_shared<Relay>(this)),
      weapon_(weapon) {}

MeleeAttack::~MeleeAttack() = default;

void MeleeAttack::PerformAttack(engine::GameObject* owner) {
  // The owner is replaced even when the attack is not ready.
  owner_ = owner;
  NotifyAttack();
}

void MeleeAttack::NotifyAttack() {
  if (!IsReady()) return;
  armed_ = true;
  AttackBehaviour::NotifyAttack();
}

void MeleeAttack::OnHitDetected(engine::GameObject* victim, const engine::Vector3& point) {
  if (!armed_) return;
  // Disarmed before the asset check, so a hit without an asset still uses up the swing.
  armed_ = false;
  const WeaponAttackDefinition* weapon = weapon_.get();
  if (!weapon) {
    engine::Debug::LogError("MeleeAttack: no weapon attack asset; the hit does nothing");
    return;
  }
  weapon->Apply(owner_.get(), victim, point);
}

}  // namespace game
