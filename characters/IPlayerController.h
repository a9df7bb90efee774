#pragma once
// The player controller as the input layer drives it; implemented by PlayerController.
#include <functional>
#include <vector>

#include "characters/ICombatant.h"
#include "core/CharacterContracts.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/math/Vector.h"

namespace game {

class IMarkable;
class IPayloadMarkable;
class IPlayerCombat;
class LevelledVitals;

class IPlayerController {
 public:
  virtual ~IPlayerController() = default;

  // Hears every state change with the new state; the id removes it.
  virtual int AddStateChanged(std::function<void(int)> handler) = 0;
  virtual void RemoveStateChanged(int id) = 0;

  // Sets the player's rotation at once (Euler angles: x and z 0, y the compass yaw 0 to 360).
  virtual void SetFacing(const engine::Vector3& eulerAngles) = 0;
  // Movement input started or goes on / ended.
  virtual void StartRunning() = 0;
  virtual void StopRunning() = 0;
  // The player's weapon and skill control; may be null.
  virtual IPlayerCombat* Combat() = 0;
  // The action state: 2 running, 4 standing, 5 to 7 dead, 8 hammering, 9 digging.
  virtual int State() const = 0;
  // 0 unarmed, 1 armed, 2 heavy: the idle and run variants.
  virtual void SetWeaponType(int type) = 0;
  // The run speed follows the vitals' animation multiplier.
  virtual void ApplySpeedMultiplier() = 0;
  // The player's team members (the player not included) in the level's team order, as combatants
  // and as their friend components; empty when the level has no team query.
  virtual engine::Task<std::vector<engine::Ref<ICombatant>>> GetTeamMembersAsync() = 0;
  virtual engine::Task<std::vector<engine::Ref<INpcFriend>>> GetTeamMemberComponentsAsync() = 0;
  // The vitals of the player, then of each member with vitals.
  virtual engine::Task<std::vector<engine::Ref<LevelledVitals>>> GetTeamVitalsAsync() = 0;
  // The members' candidates of the two team pickers, in team order (members without one left out).
  virtual engine::Task<std::vector<engine::Ref<IMarkable>>> GetTeamMarkablesAsync() = 0;
  virtual engine::Task<std::vector<engine::Ref<IPayloadMarkable>>> GetTeamPayloadMarkablesAsync() = 0;

  // Whether the player's input is bound and enabled (targets are attacked only then).
  virtual bool IsInputEnabled() const { return true; }

  // Single-press actions of the player action map.
  virtual void Interact() = 0;          // "Interact"
  virtual void PlayActionA() = 0;       // "Dodge"
  virtual void RequestInventory() = 0;  // "Map"
  virtual void OpenPanelOne() = 0;      // "Pause"
};

}  // namespace game
