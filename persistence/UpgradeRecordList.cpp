/*
 * Searches the stored entries in order by id or by key.
 */
#include "persistence/UpgradeRecordList.h"

namespace game {

// The pointer leads into Entries, so adding an entry can invalidate it.
const UpgradeDefinition* UpgradeRecordList::FindById(int32_t id) const {
  for (const UpgradeRecordEntry& e : Entries)
    if (e.MatchesId(id)) return &e.Data;
  return nullptr;
}

bool UpgradeRecordList::ExistsByKey(std::string_view key) const {
  for (const UpgradeRecordEntry& e : Entries)
    if (e.MatchesKey(key)) return true;
  return false;
}

}  // namespace game
