#pragma once
// Loads, keeps and stores the bought upgrades (SaveKey::UpgradeRecords) and keeps their copied data
// in step with the upgrade catalog whenever the catalog's revision has been raised.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "persistence/ISaveStore.h"
#include "persistence/IUpgradeRecords.h"
#include "persistence/UpgradeRecordList.h"
#include "world/shop/UpgradeCatalog.h"

namespace game {

class UpgradeRecordStore : public IUpgradeRecords {
 public:
  // Gives the catalog asset, or null when it cannot be loaded.
  using CatalogSource = std::function<const UpgradeCatalog*()>;

  // Load, then SyncWithCatalog.
  UpgradeRecordStore(ISaveStore* store, CatalogSource catalog);

  // The catalog from the engine's resources by path.
  static CatalogSource ResourceCatalog(std::string path = std::string(kUpgradeCatalogPath));

  bool AddIfAbsent(const std::string& key, const UpgradeDefinition& data) override;
  const std::vector<UpgradeRecordEntry>& Entries() const override { return list_->Entries; }
  bool Exists(std::string_view key) const override;
  void Reset() override;

  // Only when no list is loaded: the stored list, or a new empty one when nothing (or nothing
  // readable, with an error logged) is stored.
  void Load();
  // Stores the list, then flushes.
  void Save();
  // When the catalog's revision is above the list's: every entry takes a copy of the catalog record
  // of its key (an entry whose key the catalog lacks keeps its data), the revision is taken, saved.
  void SyncWithCatalog();
  void SetCatalog(CatalogSource catalog) { catalog_ = std::move(catalog); }

  const UpgradeRecordList& List() const { return *list_; }

 private:
  ISaveStore* store_;
  std::unique_ptr<UpgradeRecordList> list_;
  CatalogSource catalog_;
};

}  // namespace game
