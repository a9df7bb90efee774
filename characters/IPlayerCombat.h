#pragma once
// The player's weapon and skill control, as the input layer and the player controller drive it. The
// combat component on the player's object implements it; the player controller hands it out through
// IPlayerController::Combat. Test doubles derive from doubles::PlayerCombatDouble.
#include <functional>

#include "engine/math/Vector.h"

namespace game {

struct InventoryChange;
struct ContainerChange;
class WeaponShotSpawner;

class IPlayerCombat {
 public:
  virtual ~IPlayerCombat() = default;

  // 1, 2. CommandHandled runs after every weapon command the combat handles. Add returns an id for
  // Remove (0 for an empty handler); removing an unknown id does nothing.
  virtual int AddCommandHandled(std::function<void()> handler) = 0;
  virtual void RemoveCommandHandled(int id) = 0;
  // 3. Every change of the inventory store: a weapon put in with an amount is equipped.
  virtual void HandleMessage(const InventoryChange& change) = 0;
  // 4. The current attack as a weapon shot spawner; null when there is none.
  virtual WeaponShotSpawner* CurrentAttackBehaviour() const = 0;
  // 5. Hands a callback to the current attack, run after each attack; nothing when there is no attack.
  virtual void SetAttackDone(std::function<void()> callback) = 0;
  // 6. Takes the callback back.
  virtual void ClearAttackDone() = 0;

  // 7 to 9. Held tool action and push.
  virtual void StartPlanting() = 0;
  virtual void StopPlanting() = 0;
  virtual void Push() = 0;

  // 10 to 13. Aimed throw: StartAim shows it, Aim sets the aim value (each axis about 0 to 1),
  // CancelAim drops it without a throw, Throw lets go.
  virtual void StartAim() = 0;
  virtual void Aim(const engine::Vector2& value) = 0;
  virtual void CancelAim() = 0;
  virtual void Throw() = 0;

  // 14. A team member joined (attached) or left.
  virtual void OnTeamChanged(const ContainerChange& change) = 0;
  // 15. Applies every bought upgrade (the controller calls it once at the end of its start).
  virtual void ApplyAllUpgrades() = 0;
  // 16.
  virtual void UseHealthDrain() = 0;
  // 17. Called for every inventory change that takes an item out; an empty callback clears it.
  virtual void SetItemRemovedCallback(std::function<void(const InventoryChange&)> callback) = 0;
};

}  // namespace game
