#pragma once
// The player's weapon and skill control, as the input layer drives it. The combat component on the
// player's object implements it; the player controller hands it out through IPlayerController::Combat.
#include <functional>

#include "engine/math/Vector.h"

namespace game {

class IPlayerCombat {
 public:
  virtual ~IPlayerCombat() = default;

  // CommandHandled runs after every weapon command the combat handles. Add returns an id for Remove
  // (0 for an empty handler); removing an unknown id does nothing.
  virtual int AddCommandHandled(std::function<void()> handler) = 0;
  virtual void RemoveCommandHandled(int id) = 0;
  // Hands a callback to the current attack, run after each attack; nothing when there is no attack.
  virtual void SetAttackDone(std::function<void()> callback) = 0;
  // Takes the callback back.
  virtual void ClearAttackDone() = 0;

  // Held tool action.
  virtual void StartPlanting() = 0;
  virtual void StopPlanting() = 0;
  virtual void Push() = 0;

  // Aimed throw: StartAim shows it, Aim sets the aim value (each axis about 0 to 1), CancelAim drops
  // it without a throw, Throw lets go.
  virtual void StartAim() = 0;
  virtual void Aim(const engine::Vector2& value) = 0;
  virtual void CancelAim() = 0;
  virtual void Throw() = 0;

  virtual void UseHealthDrain() = 0;
};

}  // namespace game
