#pragma once
// The hit zones of a melee monster: found in its children at initialisation, each told the
// monster's melee attack, switched off at death.
#include <vector>

#include "characters/combat/AttackBehaviour.h"
#include "characters/combat/MeleeHitZone.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class MonsterMeleeZones {
 public:
  // An attack behaviour other than the melee attack is an error: the zones then hear nothing.
  void Collect(engine::Component& owner, AttackBehaviour* attack);
  // Every zone's collider off (a zone without one is reported).
  void DisableAll();
  const std::vector<engine::Ref<MeleeHitZone>>& zones() const { return zones_; }

 private:
  std::vector<engine::Ref<MeleeHitZone>> zones_;
};

}  // namespace game
