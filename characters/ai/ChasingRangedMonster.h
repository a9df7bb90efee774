#pragma once
// A chasing monster that shoots like the ranged monster.
#include <memory>

#include "characters/ai/ChasingMonster.h"
#include "characters/combat/Cooldown.h"

namespace game {

class ChasingRangedMonster : public ChasingMonster {
 public:
  ChasingRangedMonster() : attackCooldown(std::make_shared<Cooldown>()) {}

  engine::Ref<engine::Transform> muzzlePoint;
  std::shared_ptr<Cooldown> attackCooldown;

  void Serialize(engine::Archive& a) override;
  std::unique_ptr<AttackBehaviour> CreateAttackBehaviour(IAttackAnimator* animator, IAttackListener* listener) override;
};

}  // namespace game
