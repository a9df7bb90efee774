#pragma once
// Contract of the cursor auto-hide service: the menu start-up creates and initialises it (empty
// arguments); it then works on its own from its per-frame update.
#include "core/IGameService.h"

namespace game {

class CursorAutoHideService : public virtual IGameService {};

}  // namespace game
