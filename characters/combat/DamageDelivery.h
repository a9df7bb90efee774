#pragma once
// The one delivery convention: a hit goes first to every IHitReceiver of the target object, then to
// every IDamageReceiver, each in component order, each once.
#include "characters/DamageInfo.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
}

namespace game {

// A null target delivers nothing.
void DeliverHit(engine::GameObject* source, engine::GameObject* target, const DamageInfo& hit,
                const engine::Vector3& point);

}  // namespace game
