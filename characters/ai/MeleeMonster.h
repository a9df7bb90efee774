#pragma once
// A standing monster that strikes with its limbs: a melee attack heard by the hit zones in its
// children, whose colliders go off at its death.
#include <memory>

#include "characters/ai/MonsterMeleeZones.h"
#include "characters/combat/CharacterBase.h"
#include "characters/combat/Cooldown.h"

namespace game {

class MeleeMonster : public CharacterBase {
 public:
  MeleeMonster() : attackCooldown(std::make_shared<Cooldown>()) { targetLayerNames = {"Player", "Friend"}; }

  MonsterMeleeZones hitZones;
  std::shared_ptr<Cooldown> attackCooldown;

  int GetCharacterLayer() const override;
  // The attack and its hit zones (the base knows the vitals from Awake on).
  void OnStart() override;
  std::unique_ptr<AttackBehaviour> CreateAttackBehaviour(IAttackAnimator* animator, IAttackListener* listener) override;
  void OnKilled(engine::GameObject* killer, const DamageInfo& hit) override;
  void DisableHitZones() { hitZones.DisableAll(); }
};

// The melee attack of the melee monsters (shared by the chasing kind).
std::unique_ptr<AttackBehaviour> MakeMonsterMelee(const CharacterBase& owner, IAttackAnimator* animator,
                                                  IAttackListener* listener, std::shared_ptr<Cooldown> cooldown);

}  // namespace game
