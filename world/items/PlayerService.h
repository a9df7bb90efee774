#pragma once
// The player-side item and team service (the level's inventory component). Only the operations
// that the progress and input code need are declared so far; the inventory adds the rest.
#include "world/items/SavedItemState.h"

namespace game {

class PlayerService {
 public:
  virtual ~PlayerService() = default;

  // Throwing is unlocked and a grenade is held.
  virtual bool CanThrow() = 0;
  // The inventory as it stands now, as a new snapshot.
  virtual SavedItemState Snapshot() = 0;
};

}  // namespace game
