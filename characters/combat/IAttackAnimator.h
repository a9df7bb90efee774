#pragma once
// Component interfaces an attack behaviour cues once per attack.
namespace game {

// The character's attack animation.
class IAttackAnimator {
 public:
  virtual ~IAttackAnimator() = default;
  virtual void PlayAttack() = 0;
  // The death animation; characters whose death is animated elsewhere play nothing here.
  virtual void PlayDeath() {}
};

// Told the attack type of each attack.
class IAttackListener {
 public:
  virtual ~IAttackListener() = default;
  virtual void OnAttack(int attackType) = 0;
};

}  // namespace game
