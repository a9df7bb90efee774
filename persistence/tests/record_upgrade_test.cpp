// Bought-upgrade records: adding, ownership, new games, and following the catalog's revision.
#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "persistence/UpgradeRecordStore.h"
#include "record_fixture.h"
#include "world/shop/UpgradeCatalog.h"

using namespace game;
using namespace game::record_test;
using engine::JsonUtility;
using engine::LogType;

namespace {

// Sets only the three fields these tests compare; the others keep their defaults.
UpgradeDefinition Def(int kind, int cost, float value) {
  UpgradeDefinition d;
  d.kind = static_cast<UpgradeKind>(kind);
  d.cost = cost;
  d.value = value;
  return d;
}

// Sets up a small catalog at revision 5 and, through StoreList, an older stored list to hold
// against it. A record store does its loading and its comparison with the catalog in its
// constructor, so a test has to arrange both before making one.
class UpgradeRecords : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    catalog = engine::ScriptableObject::CreateInstance<UpgradeCatalog>();
    // The store compares this count with the list's CatalogRevision and copies it there when it
    // brings the list up to date.
    catalog->count = 5;
    catalog->nodes = {{"root", "Root", {}}, {"push.1", "Push", Def(11, 2, 1.f)}, {"dmg.1", "Damage", Def(2, 1, 15.f)}};
  }
  UpgradeRecordStore::CatalogSource Source() {
    // Reads `catalog` when called, through the fixture, so the fixture has to outlive the record
    // store.
    return [this]() -> const UpgradeCatalog* { return catalog; };
  }
  // A list stored earlier, at the given catalog revision, with older data.
  void StoreList(int revision) {
    UpgradeRecordList list;
    list.CatalogRevision = revision;
    // The stored value is 10 and the catalog's is 15, so the value alone tells whether the entry
    // was refreshed.
    list.Add({"dmg.1", Def(2, 1, 10.f)});
    // The catalog has no node with this key, which covers a bought upgrade that was later taken
    // out.
    list.Add({"gone.1", Def(9, 4, 3.f)});
    store->Save(SaveKey::UpgradeRecords, list);
    store->Flush();
  }
  std::optional<UpgradeRecordList> Stored() {
    std::optional<std::string> text = OnDisk(SaveKey::UpgradeRecords);
    // Nothing on disk gives nullopt, so a test can tell a missing list from a stored empty one.
    if (!text) return std::nullopt;
    return JsonUtility::FromJson<UpgradeRecordList>(*text);
  }

  UpgradeCatalog* catalog = nullptr;
};

}  // namespace

TEST_F(UpgradeRecords, AddingRecordsACopyAndSavesAtOnce) {
  UpgradeRecordStore records(store, Source());
  UpgradeDefinition bought = Def(11, 2, 1.f);
  EXPECT_TRUE(records.AddIfAbsent("push.1", bought));
  bought.value = 99.f;  // the caller's record is not the stored one
  EXPECT_TRUE(records.Exists("push.1"));
  ASSERT_EQ(records.Entries().size(), 1u);
  EXPECT_EQ(records.Entries()[0].Data.value, 1.f);
  auto stored = Stored();
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(stored->Count(), 1);
  EXPECT_EQ(stored->Entries[0].Key, "push.1");
  // The new list carries the catalog's revision from the start, so the next run does not take it
  // for an outdated one.
  EXPECT_EQ(stored->CatalogRevision, 5);
}

TEST_F(UpgradeRecords, AddingAKeyAlreadyRecordedChangesAndStoresNothing) {
  UpgradeRecordStore records(store, Source());
  records.AddIfAbsent("push.1", Def(11, 2, 1.f));
  // With the key gone, any write by the second AddIfAbsent would bring it back and be noticed.
  store->DeleteKey(SaveKey::UpgradeRecords);
  EXPECT_FALSE(records.AddIfAbsent("push.1", Def(11, 2, 5.f)));
  EXPECT_EQ(records.Entries().size(), 1u);
  // The first purchase stands: the value stays 1 and the 5 offered later is ignored.
  EXPECT_EQ(records.Entries()[0].Data.value, 1.f);
  EXPECT_FALSE(store->GetString(SaveKey::UpgradeRecords).has_value());  // not written again
}

TEST_F(UpgradeRecords, AnEmptyKeyIsAppendedButNeverCountsAsOwned) {
  UpgradeRecordStore records(store, Source());
  // An empty key is never found as a duplicate, so both calls append and return true, yet Exists
  // still answers false for it.
  EXPECT_TRUE(records.AddIfAbsent("", Def(2, 1, 1.f)));
  EXPECT_TRUE(records.AddIfAbsent("", Def(2, 1, 1.f)));
  EXPECT_EQ(records.Entries().size(), 2u);
  EXPECT_FALSE(records.Exists(""));
}

TEST_F(UpgradeRecords, StoredCopiesFollowTheCatalogOnlyWhenItsRevisionWasRaised) {
  struct Case {
    int storedRevision;
    bool refreshed;
  };
  // The catalog is at 5. A stored 5 is current and a stored 6 is ahead, so both are left alone; 4
  // and 0 are behind and get refreshed.
  for (const Case& c : {Case{5, false}, Case{6, false}, Case{4, true}, Case{0, true}}) {
    SCOPED_TRACE(c.storedRevision);
    StoreList(c.storedRevision);
    // Kept so that the cases without a refresh can show the stored text is unchanged to the last
    // character.
    const std::string before = *OnDisk(SaveKey::UpgradeRecords);
    UpgradeRecordStore records(store, Source());
    ASSERT_EQ(records.Entries().size(), 2u);
    EXPECT_EQ(records.Entries()[0].Data.value, c.refreshed ? 15.f : 10.f);
    EXPECT_EQ(records.Entries()[1].Data.value, 3.f);  // no catalog item: its stored data is kept
    // A list that is ahead keeps its 6 and is not lowered to the catalog's 5.
    EXPECT_EQ(records.List().CatalogRevision, c.refreshed ? 5 : c.storedRevision);
    if (c.refreshed) {
      auto stored = Stored();
      // The refreshed list is saved by the constructor, without waiting for a purchase.
      EXPECT_EQ(stored->CatalogRevision, 5);
      EXPECT_EQ(stored->Entries[0].Data.value, 15.f);
      EXPECT_TRUE(world.log().Contains(LogType::Warning, "no upgrade 'gone.1'"));
    } else {
      EXPECT_EQ(OnDisk(SaveKey::UpgradeRecords), before);
    }
  }
}

TEST_F(UpgradeRecords, RefreshedDataIsACopyOfTheCatalogs) {
  StoreList(1);
  UpgradeRecordStore records(store, Source());
  // Node 2 is dmg.1, the one just copied into the list. Editing the catalog afterwards must not
  // reach the player's record.
  catalog->nodes[2].definition.value = 70.f;
  EXPECT_EQ(records.Entries()[0].Data.value, 15.f);
}

TEST_F(UpgradeRecords, ResetForgetsEverythingAndDeletesTheStoredList) {
  UpgradeRecordStore records(store, Source());
  records.AddIfAbsent("push.1", Def(11, 2, 1.f));
  records.Reset();
  EXPECT_FALSE(records.Exists("push.1"));
  EXPECT_TRUE(records.Entries().empty());
  EXPECT_EQ(records.List().CatalogRevision, 0);
  EXPECT_FALSE(store->GetString(SaveKey::UpgradeRecords).has_value());
  // The key is free again after the reset, so the same upgrade can be bought a second time.
  EXPECT_TRUE(records.AddIfAbsent("push.1", Def(11, 2, 1.f)));
}

TEST_F(UpgradeRecords, WithoutACatalogTheStoredListIsLeftAsItIs) {
  StoreList(1);
  UpgradeRecordStore records(store, [] { return nullptr; });
  // Revision 1 would be behind the fixture's catalog, but with none to compare against neither the
  // revision nor the value 10 is changed.
  EXPECT_EQ(records.List().CatalogRevision, 1);
  EXPECT_EQ(records.Entries()[0].Data.value, 10.f);
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "no upgrade catalog"));
}

TEST_F(UpgradeRecords, UnreadableStoredTextStartsWithNoUpgrades) {
  store->SetString(SaveKey::UpgradeRecords, "[1,2");
  store->Flush();
  UpgradeRecordStore records(store, [] { return nullptr; });
  EXPECT_TRUE(records.Entries().empty());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "cannot be read"));
}

TEST_F(UpgradeRecords, TheAuthoredCatalogLoadsFromResourcesAndItsReferenceStaysOutOfTheSave) {
  world.UseTempAssets();
  // The pointer taken in SetUp belongs to the earlier run, so it is fetched again before StoreList
  // and the record store use it.
  store = Singleton<PrefsStore, ISaveStore>::Instance();  // the reset made a new run
  world.WriteAsset("resources/Icons/push.txt", "icon");
  world.WriteAsset("resources/UpgradeCatalog.asset", R"({"type": "UpgradeCatalog", "fields": {
      "count": 3,
      "links": [{"from": "root", "to": "push.1"}],
      "nodes": [{"id": "root", "name": "Root"},
                {"id": "push.1", "name": "Push", "definition": {"kind": 11, "cost": 2,
                  "asset": {"asset": "resources/Icons/push.txt"}, "value": 1.5, "requiredLevel": 4}}]}})");
  // Revision 0 is behind the authored count of 3, so making the record store has to refresh the
  // list, which the revision check below confirms.
  StoreList(0);
  UpgradeRecordStore records(store, UpgradeRecordStore::ResourceCatalog());
  const UpgradeCatalog* loaded = engine::Resources::Load<UpgradeCatalog>(kUpgradeCatalogPath);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->links.size(), 1u);
  EXPECT_EQ(loaded->links[0].to, "push.1");
  const UpgradeCatalogNode* push = loaded->FindNode("push.1");
  ASSERT_NE(push, nullptr);
  EXPECT_EQ(push->definition.requiredLevel, 4);
  // The reference does resolve in memory. Without this check, its absence from the saved text
  // could simply mean that the icon never loaded.
  EXPECT_NE(push->definition.asset.get(), nullptr);
  EXPECT_EQ(records.List().CatalogRevision, 3);

  // StoreList wrote only dmg.1 and gone.1, so this key is new and the call saves the list with the
  // definition in it.
  records.AddIfAbsent("push.1", push->definition);
  const std::string text = *OnDisk(SaveKey::UpgradeRecords);
  EXPECT_EQ(text.find("asset"), std::string::npos) << text;
  EXPECT_EQ(text.find("instanceID"), std::string::npos) << text;
}

TEST_F(UpgradeRecords, StoredRecordsThatDoNotReadAreCopiedAsideBeforeTheSynchronisationSaves) {
  struct Case {
    const char* text;
    int entries;  // in play after the load
    const char* logged;
  };
  // The first text does not parse and leaves no entries. In the second only the revision is of the
  // wrong type, so its one entry survives.
  for (const Case& c : {Case{"[not json", 0, "cannot be read"},
                        Case{R"({"CatalogRevision":"three","Entries":[{"Key":"dmg.1"}]})", 1, "partly unreadable"}}) {
    SCOPED_TRACE(c.text);
    world.log().Clear();
    store->SetString(SaveKey::UpgradeRecords, c.text);
    store->Flush();
    UpgradeRecordStore records(store, Source());  // loads, synchronises and saves
    EXPECT_EQ(records.Entries().size(), static_cast<size_t>(c.entries));
    EXPECT_TRUE(world.log().Contains(engine::LogType::Error, c.logged));
    bool kept = false;
    // Copies from the previous case are not deleted, so the loop looks for one with exactly this
    // text instead of counting files.
    for (const auto& [name, text] : KeptAside(SaveKey::UpgradeRecords)) kept = kept || text == c.text;
    EXPECT_TRUE(kept);
    ASSERT_TRUE(Stored().has_value());
    // Both cases end with a list at revision 5 on disk, even when it has no entries. The
    // synchronisation therefore writes over the damaged text, which is why the copy has to be made
    // first.
    EXPECT_EQ(Stored()->CatalogRevision, 5);
  }
}
