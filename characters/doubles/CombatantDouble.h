#pragma once
// The do-nothing combatant that test fakes derive from: alive, no vitals, its own object, identity 0.
// A fake overrides only what it records.
#include "characters/ICombatant.h"
#include "engine/core/MonoBehaviour.h"

namespace game::doubles {

class CombatantDouble : public engine::MonoBehaviour, public ICombatant {
 public:
  int SpareValue() const override { return 0; }
  bool IsAlive() const override { return true; }
  LevelledVitals* Vitals() override { return nullptr; }
  engine::GameObject* CharacterObject() override { return gameObject(); }
  GroupMemberIdentity Identity() const override { return 0; }
};

}  // namespace game::doubles
