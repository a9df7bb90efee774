/*
 * Adds limb strikes to the chasing monster by giving it the melee attack of MeleeMonster and its
 * hit zones.
 */
#include "characters/ai/ChasingMeleeMonster.h"

#include "characters/ai/MeleeMonster.h"

namespace game {

void ChasingMeleeMonster::OnStart() {
  // The base builds the attack that Collect is handed next, so it must run first.
  ChasingMonster::OnStart();
  hitZones.Collect(*this, attackBehaviour());
}

std::unique_ptr<AttackBehaviour> ChasingMeleeMonster::CreateAttackBehaviour(IAttackAnimator* animator,
                                                                          IAttackListener* listener) {
  return MakeMonsterMelee(*this, animator, listener, attackCooldown);
}

void ChasingMeleeMonster::OnKilled(engine::GameObject* killer, const DamageInfo& hit) {
  CharacterBase::OnKilled(killer, hit);
  DisableHitZones();
}

}  // namespace game
