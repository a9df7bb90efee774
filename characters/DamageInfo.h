#pragma once
// One hit: how much health it takes, whether it was critical and the kind of attack.

namespace game {

struct DamageInfo {
  float Amount = 0.f;  // a whole number under the damage rule
  bool IsCritical = false;
  int AttackType = 0;  // e.g. 4 fire and contact, 8 electricity, 16 explosions, 32 weapons, 67 long range
};

}  // namespace game
