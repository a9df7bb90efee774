#pragma once
// What core code relies on of the characters' components. The character classes implement these as
// components; core finds them with GetComponent / GetComponentsInChildren and holds them as Ref<>.
#include <vector>

#include "characters/ICombatant.h"
#include "core/GameplayEventHub.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
class Object;
}

namespace game {

// The component every level monster carries.
class ILevelMonster {
 public:
  virtual ~ILevelMonster() = default;
  // Set when the monster is killed.
  virtual bool IsDefeated() const = 0;
};

// An NPC friend.
class INpcFriend {
 public:
  virtual ~INpcFriend() = default;
  virtual bool IsDefeated() const = 0;
  // Set while the friend is in the player's team.
  virtual bool IsInTeam() const = 0;
  // Sends the friend walking back to its start, where it deactivates itself. Friends that never
  // leave their place ignore it.
  virtual void SendToStart() {}
};

// The patrol route of a spawned monster.
class IMonsterWaypointHolder {
 public:
  virtual ~IMonsterWaypointHolder() = default;
  // Replaces the route.
  virtual void SetWaypoints(std::vector<engine::Ref<engine::Transform>> waypoints) = 0;
};

// A character's death operation.
class ICharacterDeath {
 public:
  virtual ~ICharacterDeath() = default;
  virtual void OnKilled(int attackType, engine::Object* killer) = 0;
};

// A character's parameterless reaction.
class ICharacterReaction {
 public:
  virtual ~ICharacterReaction() = default;
  virtual void React() = 0;
};

// The player's team reaction: starts its routine and returns at once.
class IAsyncHitResponse {
 public:
  virtual ~IAsyncHitResponse() = default;
  virtual void Run() = 0;
};

}  // namespace game
