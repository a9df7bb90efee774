#pragma once
// A door that can be blown open. Listeners join Exploded, raised once the door explodes.
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"

namespace game {

class ExplodingDoor : public engine::MonoBehaviour {
 public:
  engine::Event<> Exploded;
};

}  // namespace game
