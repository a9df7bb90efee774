/*
 * Gives the chasing monster a shooting attack fired from a serialized muzzle point.
 */
#include "characters/ai/ChasingRangedMonster.h"

#include "characters/ai/RangedMonster.h"
#include "engine/core/Archive.h"

namespace game {

void ChasingRangedMonster::Serialize(engine::Archive& a) {
  ChasingMonster::Serialize(a);
  a("muzzlePoint", muzzlePoint);
}

std::unique_ptr<AttackBehaviour> ChasingRangedMonster::CreateAttackBehaviour(IAttackAnimator* animator,
                                                                           IAttackListener* listener) {
  // The muzzle is read as the attack is built; assigning another later does not reach that attack.
  return MakeMonsterShots(*this, animator, listener, attackCooldown, muzzlePoint.get());
}

}  // namespace game
