#pragma once
// The do-nothing item service that test fakes derive from: no throwing, an empty snapshot. A fake
// overrides only what it records.
#include "world/items/PlayerService.h"

namespace game::doubles {

class PlayerServiceDouble : public PlayerService {
 public:
  bool CanThrow() override { return false; }
  SavedItemState Snapshot() override { return {}; }
};

}  // namespace game::doubles
