/*
 * Keeps the bought upgrades in memory and mirrors them to the save store. Construction loads the
 * stored list and then refreshes its copied definitions from the catalog, in that order because
 * the refresh works on the loaded list. From then on list_ is never null, which the other methods
 * rely on, and each newly added upgrade is saved at once.
 */
#include "persistence/UpgradeRecordStore.h"

#include <optional>

#include "engine/core/Debug.h"
#include "engine/core/JsonUtility.h"
#include "engine/core/Resources.h"

namespace game {

namespace {
constexpr const char* kWho = "UpgradeRecordStore";
}

UpgradeRecordStore::UpgradeRecordStore(ISaveStore* store, CatalogSource catalog)
    : store_(store), catalog_(std::move(catalog)) {
  if (!store_) engine::Debug::LogError(std::string(kWho) + ": the save store is missing; nothing will be stored");
  Load();
  SyncWithCatalog();
}

// The returned function owns the path and looks the catalog up when called, not when it is
// created.
UpgradeRecordStore::CatalogSource UpgradeRecordStore::ResourceCatalog(std::string path) {
  return [path = std::move(path)]() -> const UpgradeCatalog* { return engine::Resources::Load<UpgradeCatalog>(path); };
}

void UpgradeRecordStore::Load() {
  // A second call keeps the list in memory, including changes that were not saved.
  if (list_) return;
  auto parsed = std::make_unique<UpgradeRecordList>();
  std::string problem;
  const ISaveStore::RecordRead read =
      store_ ? store_->ReadRecord(SaveKey::UpgradeRecords, *parsed, problem) : ISaveStore::RecordRead::Absent;
  // What did not read is copied aside before the synchronisation's save can replace it.
  if (read == ISaveStore::RecordRead::Unreadable) {
    engine::Debug::LogError(std::string(kWho) + ": the stored upgrade records cannot be read; starting with none");
    store_->KeepAside(SaveKey::UpgradeRecords, problem);
    // A failed read may have filled part of the list, so a fresh one replaces it.
    parsed = std::make_unique<UpgradeRecordList>();
  } else if (read == ISaveStore::RecordRead::Partly) {
    engine::Debug::LogError(std::string(kWho) + ": the stored upgrade records are partly unreadable; kept what reads");
    store_->KeepAside(SaveKey::UpgradeRecords, problem);
  }
  list_ = std::move(parsed);
}

void UpgradeRecordStore::Save() {
  if (!store_) {
    engine::Debug::LogError(std::string(kWho) + ".Save: the save store is missing; nothing is stored");
    return;
  }
  store_->Save(SaveKey::UpgradeRecords, *list_);
  store_->Flush();
}

bool UpgradeRecordStore::AddIfAbsent(const std::string& key, const UpgradeDefinition& data) {
  if (Exists(key)) return false;
  list_->Add(UpgradeRecordEntry{key, data});
  Save();
  return true;
}

bool UpgradeRecordStore::Exists(std::string_view key) const { return !key.empty() && list_->ExistsByKey(key); }

void UpgradeRecordStore::Reset() {
  list_ = std::make_unique<UpgradeRecordList>();
  if (store_) store_->DeleteKey(SaveKey::UpgradeRecords);
}

void UpgradeRecordStore::SyncWithCatalog() {
  const UpgradeCatalog* catalog = catalog_ ? catalog_() : nullptr;
  if (!catalog) {
    engine::Debug::LogWarning(std::string(kWho) + ": no upgrade catalog; the stored upgrades are not synchronised");
    return;
  }
  // The catalog's count serves as the revision. A stored 12 against a count of 12 ends here;
  // against 15, all entries are refreshed and 15 is stored. A new list starts at 0.
  if (list_->CatalogRevision >= catalog->count) return;
  for (UpgradeRecordEntry& entry : list_->Entries) {
    if (const UpgradeCatalogNode* node = catalog->FindNode(entry.Key)) {
      entry.Data = node->definition;
    } else {
      engine::Debug::LogWarning(std::string(kWho) + ": the catalog has no upgrade '" + entry.Key +
                                "'; its stored data is kept");
    }
  }
  // Raised even when some keys were not found, so their warnings do not return at each start, only
  // after the count grows again.
  list_->CatalogRevision = catalog->count;
  Save();
}

}  // namespace game
