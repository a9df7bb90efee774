#pragma once
// A standing monster that shoots through a monster shot spawner from its one muzzle.
#include <memory>

#include "characters/combat/CharacterBase.h"
#include "characters/combat/Cooldown.h"

namespace game {

class RangedMonster : public CharacterBase {
 public:
  RangedMonster() : attackCooldown(std::make_shared<Cooldown>()) { targetLayerNames = {"Player", "Friend"}; }

  engine::Ref<engine::Transform> muzzlePoint;
  std::shared_ptr<Cooldown> attackCooldown;

  void Serialize(engine::Archive& a) override;
  int GetCharacterLayer() const override;
  // The attack (the base knows the vitals from Awake on).
  void OnStart() override { RebuildAttackBehaviour(); }
  std::unique_ptr<AttackBehaviour> CreateAttackBehaviour(IAttackAnimator* animator, IAttackListener* listener) override;
};

// The shot spawner of the ranged monsters (shared by the chasing kind).
std::unique_ptr<AttackBehaviour> MakeMonsterShots(const CharacterBase& owner, IAttackAnimator* animator,
                                                  IAttackListener* listener, std::shared_ptr<Cooldown> cooldown,
                                                  engine::Transform* muzzle);

}  // namespace game
