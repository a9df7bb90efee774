#pragma once
// A portal that is destroyed in stages. StageChanged carries the stage reached (0 destroying, 1 destroyed).
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"

namespace game {

class Portal : public engine::MonoBehaviour {
 public:
  engine::Event<int> StageChanged;
};

}  // namespace game
