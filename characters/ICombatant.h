#pragma once
// Component interface of a living character: its alive test, vitals, object and identity.
#include "core/GameplayEventHub.h"

namespace engine {
class GameObject;
}

namespace game {

class LevelledVitals;

class ICombatant {
 public:
  virtual ~ICombatant() = default;
  // 1. The character's spare value; nothing reads it.
  virtual int SpareValue() const = 0;
  // 2. True while the character is alive.
  virtual bool IsAlive() const = 0;
  // 3. The character's health and stats; null when it has none.
  virtual LevelledVitals* Vitals() = 0;
  // 4. The character's GameObject.
  virtual engine::GameObject* CharacterObject() = 0;
  // 5. The value by which the character is announced on the group channels and in reports.
  virtual GroupMemberIdentity Identity() const = 0;
};

}  // namespace game
