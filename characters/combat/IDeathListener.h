#pragma once
// Component interface: told, inside the delivery of the killing hit, that its character died.
#include "characters/DamageInfo.h"

namespace engine {
class GameObject;
}

namespace game {

class IDeathListener {
 public:
  virtual ~IDeathListener() = default;
  // killer: the source of the killing hit (may be null); hit.AttackType selects the reaction.
  virtual void OnKilled(engine::GameObject* killer, const DamageInfo& hit) = 0;
};

}  // namespace game
