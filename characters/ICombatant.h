#pragma once
// Component interface of a damageable character.
#include "core/GameplayEventHub.h"

namespace game {

class ICombatant {
 public:
  virtual ~ICombatant() = default;
  // True while the character is alive.
  virtual bool IsAlive() const = 0;
  // The value by which the character is announced on the group channels.
  virtual GroupMemberIdentity Identity() const = 0;
};

}  // namespace game
