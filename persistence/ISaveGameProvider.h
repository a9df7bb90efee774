#pragma once
// Hands out the save game and stores it.
#include <memory>
#include <optional>

#include "persistence/SaveGameData.h"
#include "world/items/SavedItemState.h"

namespace game {

class ISaveGameProvider {
 public:
  virtual ~ISaveGameProvider() = default;

  // 1. The history in use.
  virtual std::shared_ptr<SaveGameData> GetData() = 0;
  // 2. Stores the history under the save-game key.
  virtual void Save() = 0;
  // 3. A new copy of the latest record's inventory; nothing when there is none.
  virtual std::optional<SavedItemState> GetInventorySnapshot() = 0;
  // 4. Back to the new-game history; the stored save game is deleted at once.
  virtual void Reset() = 0;
};

}  // namespace game
