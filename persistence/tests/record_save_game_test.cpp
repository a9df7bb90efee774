// The save-game history and its store: identity rules, copies that never alias stored history,
// and what survives a save, a new run and damaged stored text.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "persistence/SaveGameData.h"
#include "persistence/SaveGameStore.h"
#include "engine/core/Files.h"
#include "record_fixture.h"

using namespace game;
using namespace game::record_test;
using engine::JsonUtility;
using engine::LogType;

namespace {

using SaveGameHistory = RecordTest;
using SaveGameStoreTest = RecordTest;

// Each call makes a new object, so two records of the same level are equal in content but
// different in identity.
SaveGameData::RecordPtr Record(int level) {
  auto r = std::make_shared<LevelProgressRecord>(1000);
  r->Level = level;
  return r;
}

}  // namespace

TEST_F(SaveGameHistory, AddOrReplaceGoesByIdentity) {
  SaveGameData data(Record(1));
  data.AddOrReplace(Record(2));
  SaveGameData::RecordPtr stored = data.Records[0];

  // Equality of content does not count as a match, so the copy is appended as the third record
  // even though its level is also 1.
  data.AddOrReplace(std::make_shared<LevelProgressRecord>(*stored));  // an equal copy is another record
  ASSERT_EQ(data.Records.size(), 3u);
  EXPECT_EQ(data.Records[2]->Level, 1);

  // The pointer is already in the history, so the count stays at 3 and the record keeps its place
  // at index 0.
  data.AddOrReplace(stored);
  ASSERT_EQ(data.Records.size(), 3u);
  EXPECT_EQ(data.Records[0], stored);
  // Two records now have level 1, at index 0 and index 2, and the lookup gives the earlier one.
  EXPECT_EQ(data.FindByLevel(1), stored.get());
  EXPECT_EQ(data.FindByLevel(9), nullptr);

  // GetLatest returns a copy whose address is not in the history, so Remove finds nothing.
  // Removing takes the pointer of the stored record itself.
  EXPECT_FALSE(data.Remove(data.GetLatest().get()));
  EXPECT_TRUE(data.Remove(stored.get()));
  EXPECT_EQ(data.Records.size(), 2u);
}

TEST_F(SaveGameHistory, LatestIsACopyThatCannotRewriteTheHistory) {
  SaveGameData data(Record(1));
  data.Records[0]->Inventory = FullInventory();
  SaveGameData::RecordPtr latest = data.GetLatest();
  ASSERT_NE(latest, nullptr);
  ASSERT_NE(latest, data.Records[0]);
  latest->Score = 999;
  latest->Counters.UpgradePoints = 7;
  // Changes a value several layers down, because a copy that shared its containers or slots would
  // pass the simpler score check and still rewrite the history.
  latest->Inventory->containers[0].slots[0].count = 1;
  latest->Inventory->reserveItems.clear();

  EXPECT_EQ(data.Records[0]->Score, 0);
  EXPECT_EQ(data.Records[0]->Counters.UpgradePoints, 0u);
  EXPECT_EQ(JsonUtility::ToJson(*data.Records[0]->Inventory), JsonUtility::ToJson(FullInventory()));
}

TEST_F(SaveGameHistory, CopiedHistoryHoldsItsOwnRecords) {
  SaveGameData data = LongHistory(3);
  // Records holds shared pointers, so copying only the vector would leave both histories pointing
  // at the same records. The copy has to clone each record.
  SaveGameData copy = data;
  copy.Records[1]->Score = -1;
  copy.Records[2]->Inventory.reset();
  EXPECT_NE(data.Records[1]->Score, -1);
  EXPECT_TRUE(data.Records[2]->Inventory.has_value());
}

TEST_F(SaveGameHistory, EmptyHistoryAndMissingRecordsAreRefusedWithoutACrash) {
  SaveGameData data;
  // An empty history gives null and an error in the log, so callers have to check the result
  // before using it.
  EXPECT_EQ(data.GetLatest(), nullptr);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "SaveGameData.GetLatest"));
  // A null record is dropped and not appended, so the list stays empty.
  data.AddOrReplace(nullptr);
  EXPECT_TRUE(data.Records.empty());
  EXPECT_FALSE(data.Remove(nullptr));
}

TEST_F(SaveGameStoreTest, NothingStoredGivesTheNewGameHistory) {
  SaveGameStore saves(store);
  saves.Load();
  auto data = saves.GetData();
  ASSERT_EQ(data->Records.size(), 1u);
  EXPECT_EQ(JsonUtility::ToJson(*data->Records[0]), JsonUtility::ToJson(LevelProgressRecord(1000)));
  // The new-game record has no inventory, so there is no snapshot to give.
  EXPECT_FALSE(saves.GetInventorySnapshot().has_value());
}

TEST_F(SaveGameStoreTest, ThirtyEightLevelsWithFullInventoriesSurviveANewRun) {
  SaveGameStore saves(store);
  saves.Load();
  *saves.GetData() = LongHistory(38);
  // Taken before Save, so the text on disk and the history of the next run are both checked
  // against what was in memory.
  const std::string written = JsonUtility::ToJson(*saves.GetData());
  saves.Save();
  ASSERT_EQ(OnDisk(SaveKey::SaveGame), written);  // flushed by Save, not at some later flush

  // A second SaveGameStore has no history of its own until it loads, so whatever it holds came
  // from the stored text.
  SaveGameStore nextRun(store);
  nextRun.Load();
  ASSERT_EQ(nextRun.GetData()->Records.size(), 38u);
  EXPECT_EQ(JsonUtility::ToJson(*nextRun.GetData()), written);
  EXPECT_EQ(JsonUtility::ToJson(*nextRun.GetInventorySnapshot()), JsonUtility::ToJson(FullInventory()));
}

TEST_F(SaveGameStoreTest, InventorySnapshotIsACopyOfTheLatestRecords) {
  SaveGameStore saves(store);
  saves.Load();
  *saves.GetData() = LongHistory(2);
  std::optional<SavedItemState> snapshot = saves.GetInventorySnapshot();
  ASSERT_TRUE(snapshot.has_value());
  snapshot->containers.clear();
  // The caller emptied its own snapshot. A second call must still find the containers in the
  // latest record.
  EXPECT_FALSE(saves.GetInventorySnapshot()->IsEmpty());
}

TEST_F(SaveGameStoreTest, ResetThenLoadGivesTheNewGameAndDeletesTheStoredOne) {
  SaveGameStore saves(store);
  saves.Load();
  *saves.GetData() = LongHistory(5);
  saves.Save();
  saves.Reset();
  EXPECT_FALSE(store->GetString(SaveKey::SaveGame).has_value());
  // Loading after the reset finds nothing stored and builds the one-record new game again.
  saves.Load();
  ASSERT_EQ(saves.GetData()->Records.size(), 1u);
  EXPECT_EQ(saves.GetData()->Records[0]->Level, 1);
}

TEST_F(SaveGameStoreTest, UnusableStoredTextStartsANewGameAndIsKeptUntilTheNextSave) {
  struct Case {
    const char* text;
    const char* logged;
  };
  // The first text is not JSON. The other two are valid JSON but hold no usable record, because
  // the list is empty or its one entry is null.
  for (const Case& c : {Case{"not json at all", "cannot be read"}, Case{R"({"Records":[]})", "holds no level record"},
                        Case{R"({"Records":[null]})", "holds no level record"}}) {
    SCOPED_TRACE(c.text);
    store->SetString(SaveKey::SaveGame, c.text);
    store->Flush();
    SaveGameStore saves(store);
    saves.Load();
    ASSERT_EQ(saves.GetData()->Records.size(), 1u);
    EXPECT_EQ(saves.GetData()->Records[0]->Level, 1);
    EXPECT_TRUE(world.log().Contains(LogType::Error, c.logged));
    // Load only reads: the damaged text stays on disk until a Save replaces it.
    EXPECT_EQ(OnDisk(SaveKey::SaveGame), c.text);
  }
}

// Stored progress that does not read, wholly or in part, is copied aside before the next save replaces it.
TEST_F(SaveGameStoreTest, StoredProgressThatDoesNotReadIsCopiedAsideBeforeTheNextSave) {
  struct Case {
    std::string text;
    std::vector<int> levels;  // the history in play after the load
    const char* logged;
  };
  std::string wrongType = JsonUtility::ToJson(LongHistory(3));
  // `"Level":2` is 9 characters long. Replacing them turns the number into a string, so one field
  // of one record has the wrong type and the rest of the text still reads.
  wrongType.replace(wrongType.find("\"Level\":2"), 9, "\"Level\":\"2\"");
  std::string outOfRange = JsonUtility::ToJson(LongHistory(3));
  // 1e300 is a valid JSON number but far too large for an int level, so it has to count as
  // unreadable rather than be converted.
  outOfRange.replace(outOfRange.find("\"Level\":3"), 9, "\"Level\":1e300");
  // In the last two cases only the bad field is lost. With the second record's level unreadable,
  // the levels 1, 2, 3 load as 1, 1, 3, and with the third's unreadable as 1, 2, 1. The other
  // cases leave no record and start a new game.
  const Case cases[] = {
      {"not json at all", {1}, "cannot be read"},
      {R"({"Records":[]})", {1}, "holds no level record"},
      {R"({"Records":[null]})", {1}, "holds no level record"},
      {R"({"Records":{"Level":4}})", {1}, "holds no level record"},
      {wrongType, {1, 1, 3}, "partly unreadable"},
      {outOfRange, {1, 2, 1}, "partly unreadable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    // Without clearing, an error logged for an earlier case could satisfy this one's checks.
    world.log().Clear();
    // Copies kept by earlier cases are deleted, since the check below expects exactly one for this
    // case.
    for (const auto& [name, text] : KeptAside(SaveKey::SaveGame)) std::filesystem::remove(world.dataFolder() / name);
    store->SetString(SaveKey::SaveGame, c.text);
    store->Flush();

    SaveGameStore saves(store);
    saves.Load();
    std::vector<int> levels;
    for (const auto& r : saves.GetData()->Records) levels.push_back(r->Level);
    EXPECT_EQ(levels, c.levels);
    EXPECT_TRUE(world.log().Contains(LogType::Error, c.logged));
    EXPECT_TRUE(world.log().Contains(LogType::Error, "a copy is kept in"));

    // The changed score marks the new save, so finding 4242 on disk shows that the damaged text
    // was really replaced.
    saves.GetData()->Records.back()->Score = 4242;
    saves.Save();
    const std::map<std::string, std::string> kept = KeptAside(SaveKey::SaveGame);
    ASSERT_EQ(kept.size(), 1u);
    // The copy holds the whole original text, including the parts that did not read.
    EXPECT_EQ(kept.begin()->second, c.text);
    EXPECT_NE(OnDisk(SaveKey::SaveGame)->find("4242"), std::string::npos) << "the save still goes through";
  }
}

TEST_F(SaveGameStoreTest, WhenNoCopyCanBeKeptTheStoredSaveGameIsNotWrittenOver) {
  store->SetString(SaveKey::SaveGame, "not json at all");
  store->Flush();
  SaveGameStore saves(store);
  // Set after the Flush and before Load, so that the failure hits the copy and not the write that
  // puts the damaged text on disk.
  engine::files::testing::FailNextRenameForTest();  // the copy's write fails
  saves.Load();
  // The stored text is now the only one there is, so Save has to refuse rather than replace it
  // with the new game.
  saves.Save();
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no copy of it could be kept"));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "not written"));
  EXPECT_TRUE(KeptAside(SaveKey::SaveGame).empty());
  EXPECT_EQ(OnDisk(SaveKey::SaveGame), "not json at all");
}

// A save rewrites only the records that changed: whatever changed between saves, the stored text
// is the history's full JSON.
TEST_F(SaveGameStoreTest, EverySavedTextIsTheWholeHistoryWhateverChangedBetweenSaves) {
  store->SetString(SaveKey::SaveGame, JsonUtility::ToJson(LongHistory(5)));
  store->Flush();
  SaveGameStore saves(store);
  saves.Load();
  // A reference to the store's own history: the steps change records directly and do not tell the
  // store, so Save has to find the changes itself.
  SaveGameData& history = *saves.GetData();
  // The steps build on each other, so their order matters. The five records become four when the
  // first is removed, five again with the null entry at index 1, and six when level 9 is added.
  // Indexes in the earlier steps refer to the original five.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"nothing", [] {}},
      {"the latest score", [&] { history.Records.back()->Score += 7; }},
      {"a slot deep in an old record", [&] { history.Records[1]->Inventory->containers[2].slots[1].count = 99; }},
      {"a reserve item's flag", [&] { history.Records[2]->Inventory->reserveItems[3].forceReplace = true; }},
      {"a member's name", [&] { history.Records[3]->Inventory->containers[1].memberTag = "Dana"; }},
      {"the counters", [&] { history.Records[0]->Counters.UpgradePoints = 3; }},
      {"an inventory dropped", [&] { history.Records[4]->Inventory.reset(); }},
      {"a record replaced", [&] { history.Records[2] = std::make_shared<LevelProgressRecord>(*history.Records[3]); }},
      {"the first record removed", [&] { history.Records.erase(history.Records.begin()); }},
      {"a null entry", [&] { history.Records.insert(history.Records.begin() + 1, nullptr); }},
      {"a record added", [&] { history.AddOrReplace(Record(9)); }},
  };
  for (const auto& [what, change] : steps) {
    SCOPED_TRACE(what);
    change();
    saves.Save();
    // Compared with a full serialisation of the history, so a record reused from an earlier save
    // when it should have been rewritten shows up at the step that changed it.
    EXPECT_EQ(OnDisk(SaveKey::SaveGame), JsonUtility::ToJson(history));
  }
}

TEST_F(SaveGameStoreTest, SaveBeforeAnyLoadKeepsTheStoredSaveGame) {
  const std::string stored = JsonUtility::ToJson(LongHistory(3));
  store->SetString(SaveKey::SaveGame, stored);
  store->Flush();
  SaveGameStore saves(store);
  // No history has been loaded, so writing here would replace three stored levels with nothing.
  // Save logs an error and leaves the text as it was.
  saves.Save();
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no save game is loaded"));
  EXPECT_EQ(OnDisk(SaveKey::SaveGame), stored);
}

TEST_F(SaveGameStoreTest, WithoutASaveStoreNothingIsStoredAndNothingCrashes) {
  SaveGameStore saves(nullptr);
  saves.Load();
  // Load still supplies the new-game record, so code that reads the history works with no store
  // behind it.
  EXPECT_EQ(saves.GetData()->Records.size(), 1u);
  saves.Save();
  saves.Reset();
  EXPECT_TRUE(world.log().Contains(LogType::Error, "the save store is missing"));
}
