#pragma once
// Component interface: receives each hit of its object once, without the hit point.
#include "characters/DamageInfo.h"

namespace engine {
class GameObject;
}

namespace game {

class IDamageReceiver {
 public:
  virtual ~IDamageReceiver() = default;
  virtual void OnDamaged(engine::GameObject* source, const DamageInfo& hit) = 0;
};

}  // namespace game
