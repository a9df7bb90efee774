#pragma once
// Loads and stores the save game under SaveKey::SaveGame. The history in use is shared by every
// instance (a world reset, a new run, clears it).
#include <memory>
#include <optional>

#include "persistence/ISaveGameProvider.h"
#include "persistence/ISaveStore.h"

namespace game {

class SaveGameStore : public ISaveGameProvider {
 public:
  explicit SaveGameStore(ISaveStore* store);

  // Reads the stored save game. Nothing stored, an unreadable text or an empty history gives the
  // new-game history; members that do not read keep their defaults. Whatever did not read is logged
  // and its stored text kept aside (ISaveStore::KeepAside) before a Save can replace it.
  void Load();
  // The shared history; null before the first Load.
  static std::shared_ptr<SaveGameData> Current();

  // Loads first when nothing is loaded yet.
  std::shared_ptr<SaveGameData> GetData() override;
  // Stores the history and has the file written at once, off the main thread. Refused (logged)
  // when nothing is loaded: it would wipe the stored save game.
  void Save() override;
  std::optional<SavedItemState> GetInventorySnapshot() override;
  void Reset() override;

 private:
  static std::shared_ptr<SaveGameData>& current();
  // The texts of the records last saved: a save writes only the records that changed.
  static SaveGameData::TextCache& textCache();
  ISaveStore* store_;
};

}  // namespace game
