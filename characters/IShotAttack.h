#pragma once
// A character's shot attack, implemented by the combat component on the character's object.

namespace game {

class IShotAttack {
 public:
  virtual ~IShotAttack() = default;
  // The layer mask of the attack's targets.
  virtual int TargetMask() const = 0;
  // Fires one shot at once under the attack's own rate rules.
  virtual void FireSingleShot() = 0;
  // Passes one flag to the attack (a hit reaction passes whether the hit was critical).
  virtual void SetAttackFlags(bool flag) = 0;
};

}  // namespace game
