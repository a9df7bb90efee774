#pragma once
// The bought upgrades as stored under SaveKey::UpgradeRecords: the catalog revision of the last
// synchronisation and one entry per bought upgrade, in purchase order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Archive.h"
#include "world/shop/UpgradeDefinition.h"

namespace game {

struct UpgradeRecordEntry {
  std::string Key;         // the upgrade's key as the catalog names it
  UpgradeDefinition Data;  // a copy of the catalog's record

  bool MatchesKey(std::string_view key) const { return Key == key; }
  bool MatchesId(int32_t id) const { return Data.id() == id; }

  void Serialize(engine::Archive& a) {
    a("Key", Key);
    a("Data", Data);
  }
};

class UpgradeRecordList {
 public:
  int32_t CatalogRevision = 0;
  std::vector<UpgradeRecordEntry> Entries;

  int Count() const { return static_cast<int>(Entries.size()); }
  void Add(UpgradeRecordEntry entry) { Entries.push_back(std::move(entry)); }
  // The data of the first entry with that id, or null.
  const UpgradeDefinition* FindById(int32_t id) const;
  bool ExistsById(int32_t id) const { return FindById(id) != nullptr; }
  bool ExistsByKey(std::string_view key) const;

  void Serialize(engine::Archive& a) {
    a("CatalogRevision", CatalogRevision);
    a("Entries", Entries);
  }
};

}  // namespace game
