#pragma once
// The player's throw aim, in its least form: it takes the aim operations and does nothing with them
// yet (no arc, no marker), and Thrown never fires, so no throw leaves the player.
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector.h"

namespace game {

class ThrowTrajectory : public engine::MonoBehaviour {
 public:
  void Show() {}
  void SetAim(const engine::Vector2&) {}
  void Hide() {}
  void Release() {}

  // (launch velocity, launch point)
  engine::Event<const engine::Vector3&, engine::Transform*> Thrown;
};

}  // namespace game
