#pragma once
// On a character: its death becomes up to three kill reports of the kill library, in this order:
// the player died (2); a first-group character killed by the second group (0, killer then victim);
// and by the victim's tags, first match winning: the special tag (1), the second group killed by
// the player (3), the second group killed by the first group (4, killer then victim).
#include "characters/combat/IDeathListener.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class ICombatant;

class DeathEventReporter : public engine::MonoBehaviour, public IDeathListener {
 public:
  void Awake() override;
  void OnKilled(engine::GameObject* killer, const DamageInfo&) override { OnDeath(killer); }
  void OnDeath(engine::GameObject* killer);

 private:
  ICombatant* combatant_ = nullptr;
  engine::Ref<engine::Component> combatantComponent_;
};

}  // namespace game
