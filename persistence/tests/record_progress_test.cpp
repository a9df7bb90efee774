// The progress controller: commits, restarts and new games, and the working record never aliasing
// the stored history.
#include <gtest/gtest.h>

#include "persistence/ProgressRecordController.h"
#include "persistence/SaveGameStore.h"
#include "record_fixture.h"
#include "world/doubles/PlayerServiceDouble.h"

using namespace game;
using namespace game::record_test;
using engine::JsonUtility;
using engine::LogType;

namespace {

// Snapshot returns `state` by value, so a test can edit `state` after a commit without touching
// the inventory that the commit was given.
class FakePlayers : public doubles::PlayerServiceDouble {
 public:
  SavedItemState state = FullInventory();
  SavedItemState Snapshot() override { return state; }
};

// SetUp loads the store before a controller is made, because the controller takes its starting
// record from the history that is already loaded. Make hands out controllers over that one
// `saves`, and Stored reads back what they wrote.
class ProgressController : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    saves = std::make_unique<SaveGameStore>(store);
    saves->Load();
  }
  ProgressRecordController Make() {
    // The lambda reads `players` each time it is called, so a test takes the service away by
    // setting the pointer to null.
    return ProgressRecordController(saves.get(), [this]() -> PlayerService* { return players; });
  }
  // The save game a later run would resume from.
  SaveGameData Stored() {
    // When nothing is on disk this gives a default SaveGameData with no records, so a missing save
    // shows up as a record count of 0.
    std::optional<std::string> text = OnDisk(SaveKey::SaveGame);
    return text ? JsonUtility::FromJson<SaveGameData>(*text) : SaveGameData();
  }

  std::unique_ptr<SaveGameStore> saves;
  FakePlayers realPlayers;
  PlayerService* players = &realPlayers;
};

// Compares addresses, not contents. The working record may equal the last stored one field for
// field and must still be a different object.
bool IsStored(const ProgressRecordController& c, const LevelProgressRecord& r) {
  for (const auto& stored : c.Data().Records)
    if (stored.get() == &r) return true;
  return false;
}

}  // namespace

TEST_F(ProgressController, NewGameCommittedTwiceHoldsLevelsOneToThree) {
  ProgressRecordController c = Make();
  c.CommitLevel();
  c.CommitLevel();
  // The history starts with the level 1 record and each commit appends one: 1 + 2 = 3.
  ASSERT_EQ(c.Data().Records.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c.Data().Records[i]->Level, i + 1);
  EXPECT_EQ(c.Level(), 3);
  EXPECT_EQ(JsonUtility::ToJson(c.CurrentRecord()), JsonUtility::ToJson(*c.Data().Records[2]));
  // The JSON texts have just been found equal, so only the address can show that the working
  // record is a copy.
  EXPECT_FALSE(IsStored(c, c.CurrentRecord()));
  EXPECT_EQ(Stored().Records.size(), 3u);  // on disk at once
}

TEST_F(ProgressController, CommitStoresTheInventoryOfThatMomentAndTheLevelsGains) {
  ProgressRecordController c = Make();
  c.CurrentRecord().Score = 500;
  c.CurrentRecord().Counters.UpgradePoints = 2;
  c.CommitLevel();
  realPlayers.state.containers.clear();  // the inventory changes after the commit

  const LevelProgressRecord& committed = *c.Data().Records.back();
  EXPECT_EQ(committed.Score, 500);
  EXPECT_EQ(committed.Counters.UpgradePoints, 2u);
  ASSERT_TRUE(committed.Inventory.has_value());
  EXPECT_EQ(JsonUtility::ToJson(*committed.Inventory), JsonUtility::ToJson(FullInventory()));
  // The new-game record still has no inventory: a commit appends a second record and does not fill
  // in the one before it.
  EXPECT_FALSE(c.Data().Records.front()->Inventory.has_value());
}

TEST_F(ProgressController, ChangesDuringTheNextLevelNeverRewriteTheCommittedRecord) {
  ProgressRecordController c = Make();
  c.CurrentRecord().Score = 500;
  c.CommitLevel();
  c.CurrentRecord().Score = 900;
  c.CurrentRecord().Level = 12;  // the pause screen's level chooser
  // The working record carries an inventory after the commit. Emptying its reserve items must
  // leave the stored record's 12 in place, so the inventory is copied as well.
  c.CurrentRecord().Inventory->reserveItems.clear();
  // Save writes the history, not the working record, so the 900 and the level 12 stay off the
  // disk.
  c.Save();

  const SaveGameData stored = Stored();
  ASSERT_EQ(stored.Records.size(), 2u);
  EXPECT_EQ(stored.Records[1]->Score, 500);
  EXPECT_EQ(stored.Records[1]->Level, 2);
  EXPECT_EQ(stored.Records[1]->Inventory->reserveItems.size(), 12u);
}

TEST_F(ProgressController, RestartDropsWhatTheLevelAddedAndSaves) {
  ProgressRecordController c = Make();
  c.CurrentRecord().Score = 300;
  c.CommitLevel();
  c.CurrentRecord().Score = 800;
  c.CurrentRecord().Counters.Experience = 77;
  // The commit has already stored two records. Deleting the key makes the last check depend on
  // UndoLast writing them again.
  store->DeleteKey(SaveKey::SaveGame);

  c.UndoLast();
  EXPECT_EQ(c.Level(), 2);
  EXPECT_EQ(c.CurrentRecord().Score, 300);
  EXPECT_EQ(c.CurrentRecord().Counters.Experience, 0u);
  EXPECT_FALSE(IsStored(c, c.CurrentRecord()));
  EXPECT_EQ(Stored().Records.size(), 2u);  // saved again
}

TEST_F(ProgressController, RestartRightAfterACommitKeepsTheCommit) {
  ProgressRecordController c = Make();
  c.CurrentRecord().Score = 300;
  c.CommitLevel();
  c.UndoLast();
  // UndoLast throws away unsaved changes to the working record, not the last stored record, so the
  // history keeps both entries.
  ASSERT_EQ(c.Data().Records.size(), 2u);
  EXPECT_EQ(c.Level(), 2);
  EXPECT_EQ(c.CurrentRecord().Score, 300);
  EXPECT_EQ(Stored().Records.size(), 2u);
}

TEST_F(ProgressController, RestartInAFreshRunReloadsTheLatestRecord) {
  *saves->GetData() = LongHistory(4);
  saves->Save();
  // Made after the history is replaced, since the controller picks up the latest record when it is
  // constructed.
  ProgressRecordController c = Make();
  c.CurrentRecord().Score += 1000;
  c.UndoLast();
  EXPECT_EQ(c.Data().Records.size(), 4u);
  // The fourth record's own score, 49380. The 1000 added to the working record is gone.
  EXPECT_EQ(c.CurrentRecord().Score, 4 * 12345);
}

TEST_F(ProgressController, ResetGoesBackToTheNewGame) {
  *saves->GetData() = LongHistory(6);
  saves->Save();
  ProgressRecordController c = Make();
  c.CommitLevel();
  c.Reset();
  ASSERT_EQ(c.Data().Records.size(), 1u);
  EXPECT_EQ(c.Level(), 1);
  EXPECT_EQ(JsonUtility::ToJson(c.CurrentRecord()), JsonUtility::ToJson(LevelProgressRecord(1000)));
  EXPECT_FALSE(IsStored(c, c.CurrentRecord()));
  // Reset removes the stored text and does not write the new game in its place.
  EXPECT_FALSE(store->GetString(SaveKey::SaveGame).has_value());
}

TEST_F(ProgressController, CommitWithoutPlayerServiceStoresNothing) {
  players = nullptr;
  ProgressRecordController c = Make();
  c.CurrentRecord().Score = 40;
  c.CommitLevel();
  EXPECT_TRUE(world.log().Contains(LogType::Error, "PlayerService is missing"));
  EXPECT_EQ(c.Data().Records.size(), 1u);
  EXPECT_EQ(c.Level(), 1);
  // A refused commit leaves the working record alone, so the 40 points are still in play at level
  // 1.
  EXPECT_EQ(c.CurrentRecord().Score, 40);
  EXPECT_FALSE(OnDisk(SaveKey::SaveGame).has_value());
}

TEST_F(ProgressController, ACommittedLevelIsWhereTheNextRunResumes) {
  {
    // This controller is gone before the next run starts, and that run has its own SaveGameStore,
    // so the level and score can reach it only through `store`.
    ProgressRecordController c = Make();
    c.CurrentRecord().Score = 650;
    c.CommitLevel();
  }
  SaveGameStore nextRun(store);
  nextRun.Load();
  ProgressRecordController resumed(&nextRun, [] { return nullptr; });
  EXPECT_EQ(resumed.Level(), 2);
  EXPECT_EQ(resumed.CurrentRecord().Score, 650);
  EXPECT_EQ(JsonUtility::ToJson(*nextRun.GetInventorySnapshot()), JsonUtility::ToJson(FullInventory()));
}

TEST_F(ProgressController, AnEmptiedHistoryGetsTheNewGameRecordInsteadOfACrash) {
  // Load never leaves the history empty, so the test empties it by hand. The controller then puts
  // a level 1 record in, which is why one commit gives two records.
  saves->GetData()->Records.clear();
  ProgressRecordController c = Make();
  EXPECT_TRUE(world.log().Contains(LogType::Error, "holds no level record"));
  EXPECT_EQ(c.Level(), 1);
  c.CommitLevel();
  ASSERT_EQ(c.Data().Records.size(), 2u);
  EXPECT_EQ(c.Data().Records[1]->Level, 2);
}

TEST_F(ProgressController, WithoutAProviderProgressStaysInMemoryAndIsNotStored) {
  // With no provider the controller still needs a history of its own, so each operation below has
  // a record to work on.
  ProgressRecordController c(nullptr, [this]() -> PlayerService* { return players; });
  EXPECT_EQ(c.Level(), 1);
  c.CommitLevel();
  c.UndoLast();
  c.Reset();
  EXPECT_EQ(c.SaveGameProvider(), nullptr);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "the save-game provider is missing"));
  EXPECT_FALSE(OnDisk(SaveKey::SaveGame).has_value());
}
