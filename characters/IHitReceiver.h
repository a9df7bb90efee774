#pragma once
// Component interface: receives each hit of its object with the world position of the hit.
#include "characters/DamageInfo.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
}

namespace game {

class IHitReceiver {
 public:
  virtual ~IHitReceiver() = default;
  virtual void OnHit(engine::GameObject* source, const DamageInfo& hit, const engine::Vector3& point) = 0;
};

}  // namespace game
