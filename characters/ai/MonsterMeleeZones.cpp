/*
 * Gathers the hit zones under a monster, connects them to its melee attack's listener and can
 * switch their colliders off together.
 */
#include "characters/ai/MonsterMeleeZones.h"

#include "characters/projectiles/MeleeAttack.h"
#include "engine/core/Debug.h"

namespace game {

void MonsterMeleeZones::Collect(engine::Component& owner, AttackBehaviour* attack) {
  // Collecting again replaces the list instead of doubling it. Zones are kept even without a melee
  // attack, so DisableAll still reaches them.
  zones_.clear();
  auto* melee = dynamic_cast<MeleeAttack*>(attack);
  if (!melee)
    engine::Debug::LogError("Melee monster '" + owner.name() + "': its attack behaviour is not a melee attack; its hit zones hear nothing");
  for (MeleeHitZone* zone : owner.GetComponentsInChildren<MeleeHitZone>(true)) {
    zones_.emplace_back(zone);
    if (melee) zone->SetAttackBehaviour(melee->hitListener());
  }
}

void MonsterMeleeZones::DisableAll() {
  for (const auto& z : zones_)
    if (MeleeHitZone* zone = z.get()) zone->DisableCollider();
}

}  // namespace game
