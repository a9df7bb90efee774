/*
 * Equips a character with a shot-spawning attack built from its own stats, layer, target mask and
 * cooldown. The building is a free function over CharacterBase, so it does not depend on
 * RangedMonster.
 */
#include "characters/ai/RangedMonster.h"

#include "characters/ai/ChasingMonster.h"
#include "characters/projectiles/MonsterShotSpawner.h"
#include "engine/core/Archive.h"
#include "engine/core/LayerMask.h"

namespace game {

std::unique_ptr<AttackBehaviour> MakeMonsterShots(const CharacterBase& owner, IAttackAnimator* animator,
                                                  IAttackListener* listener, std::shared_ptr<Cooldown> cooldown,
                                                  engine::Transform* muzzle) {
  // The cast gives null when the stats hold another kind of attack definition, and that null is
  // passed on to the spawner.
  const auto* shot = dynamic_cast<const AttackDefinitionVariant*>(owner.GetStatsAttack());
  return std::make_unique<MonsterShotSpawner>(animator, listener, shot, owner.GetCharacterLayer(), owner.TargetMask(),
                                              std::move(cooldown), muzzle);
}

void RangedMonster::Serialize(engine::Archive& a) {
  CharacterBase::Serialize(a);
  a("muzzlePoint", muzzlePoint);
}

int RangedMonster::GetCharacterLayer() const { return engine::LayerMask::NameToLayer(ChasingMonster::kHostileLayer); }

std::unique_ptr<AttackBehaviour> RangedMonster::CreateAttackBehaviour(IAttackAnimator* animator, IAttackListener* listener) {
  // The cooldown is a shared pointer, so the behaviour and the monster work on the same one.
  return MakeMonsterShots(*this, animator, listener, attackCooldown, muzzlePoint.get());
}

}  // namespace game
