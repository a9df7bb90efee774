/*
 * Builds the standing monster's melee attack and connects it to the hit zones; MakeMonsterMelee
 * also serves the chasing kind, so a change there affects both.
 */
#include "characters/ai/MeleeMonster.h"

#include "characters/ai/ChasingMonster.h"
#include "characters/projectiles/MeleeAttack.h"
#include "engine/core/LayerMask.h"

namespace game {

std::unique_ptr<AttackBehaviour> MakeMonsterMelee(const CharacterBase& owner, IAttackAnimator* animator,
                                                  IAttackListener* listener, std::shared_ptr<Cooldown> cooldown) {
  // The cast gives null when the stats hold no attack or another kind, and the attack is then
  // built with a null weapon.
  const auto* weapon = dynamic_cast<const WeaponAttackDefinition*>(owner.GetStatsAttack());
  return std::make_unique<MeleeAttack>(animator, listener, weapon, std::move(cooldown));
}

int MeleeMonster::GetCharacterLayer() const { return engine::LayerMask::NameToLayer(ChasingMonster::kHostileLayer); }

void MeleeMonster::OnStart() {
  // The attack has to exist before Collect is handed it.
  RebuildAttackBehaviour();
  hitZones.Collect(*this, attackBehaviour());
}

std::unique_ptr<AttackBehaviour> MeleeMonster::CreateAttackBehaviour(IAttackAnimator* animator, IAttackListener* listener) {
  return MakeMonsterMelee(*this, animator, listener, attackCooldown);
}

void MeleeMonster::OnKilled(engine::GameObject* killer, const DamageInfo& hit) {
  CharacterBase::OnKilled(killer, hit);
  DisableHitZones();
}

}  // namespace game
