/*
 * Combines the chase of its base with a melee attack and hit zones that go off at death.
 */
#pragma once
// A chasing monster that strikes like the melee monster.
#include <memory>

#include "characters/ai/ChasingMonster.h"
#include "characters/ai/MonsterMeleeZones.h"
#include "characters/combat/Cooldown.h"

namespace game {

class ChasingMeleeMonster : public ChasingMonster {
 public:
  ChasingMeleeMonster() : attackCooldown(std::make_shared<Cooldown>()) {}

  MonsterMeleeZones hitZones;
  // Owned here and passed to each attack built, so a rebuilt attack goes on with the same
  // cooldown.
  std::shared_ptr<Cooldown> attackCooldown;

  void OnStart() override;
  std::unique_ptr<AttackBehaviour> CreateAttackBehaviour(IAttackAnimator* animator, IAttackListener* listener) override;
  void OnKilled(engine::GameObject* killer, const DamageInfo& hit) override;
  void DisableHitZones() { hitZones.DisableAll(); }
};

}  // namespace game
