#pragma once
// The upgrades the player has bought.
#include <string>
#include <string_view>
#include <vector>

#include "persistence/UpgradeRecordList.h"
#include "world/shop/UpgradeDefinition.h"

namespace game {

class IUpgradeRecords {
 public:
  virtual ~IUpgradeRecords() = default;

  // 1. False when the key is already recorded; else records {key, a copy of data}, saves, true.
  virtual bool AddIfAbsent(const std::string& key, const UpgradeDefinition& data) = 0;
  // 2. The recorded entries, in purchase order.
  virtual const std::vector<UpgradeRecordEntry>& Entries() const = 0;
  // 3. False for an empty key; else whether an entry has the key.
  virtual bool Exists(std::string_view key) const = 0;
  // 4. A new game: an empty list, the stored one deleted at once; nothing is saved.
  virtual void Reset() = 0;
};

}  // namespace game
