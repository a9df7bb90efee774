#pragma once
// Component interface of a damageable character.

namespace game {

class ICombatant {
 public:
  virtual ~ICombatant() = default;
  // True while the character is alive.
  virtual bool IsAlive() = 0;
};

}  // namespace game
