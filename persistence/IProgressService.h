#pragma once
// The player's progress: the working record of the running level and the level commits.
#include "persistence/ISaveGameProvider.h"
#include "persistence/LevelProgressRecord.h"

namespace game {

class IProgressService {
 public:
  virtual ~IProgressService() = default;

  // 1. Throws the working record away (a level restart): a new copy of the latest stored record; saves.
  virtual void UndoLast() = 0;
  // 2. Stores a new record for the next level with the inventory as it is now; saves.
  virtual void CommitLevel() = 0;
  // 3. The working record's level.
  virtual int Level() const = 0;
  // 4. The working record itself (valid until the next commit, undo or reset).
  virtual LevelProgressRecord& CurrentRecord() = 0;
  // 5. Stores the history (not the working record).
  virtual void Save() = 0;
  // 6. The save-game provider.
  virtual ISaveGameProvider* SaveGameProvider() = 0;
  // 7. A new game: the new-game history and its copy as the working record.
  virtual void Reset() = 0;
};

}  // namespace game
