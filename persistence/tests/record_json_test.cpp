// The JSON text of every saved record: these member names and this layout are the save format.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/JsonUtility.h"
#include "engine/testing/TestWorld.h"
#include "persistence/LeaderboardEntry.h"
#include "persistence/LevelProgressRecord.h"
#include "persistence/ProgressCounters.h"
#include "persistence/SaveGameData.h"
#include "persistence/UpgradeRecordList.h"
#include "world/items/ItemRecord.h"
#include "world/items/SavedItemState.h"
#include "world/shop/UpgradeDefinition.h"

using namespace game;
using engine::JsonUtility;

namespace {

// Pins the exact JSON text of the saved records and the way reading copes with missing, wrong or
// out-of-range members. Builders make sample values, and text constants are put together in the
// same nesting, from member to inventory to level record. GoldenRows pairs values with their
// texts, and one test writes each value and rereads each text. The other tests cover what those
// pairs do not show. A change to a builder needs the same change in its constant, since the two
// are compared character by character.
SavedContainerState Member() {
  SavedContainerState c;
  c.nameKey = "npc.anna";
  c.memberTag = "Anna";
  c.memberChanceMark = true;
  c.slots = {{ItemKind::UpgradePrimary, 30}, {ItemKind::None, -1}};
  return c;
}

SavedItemState Inventory() {
  SavedItemState s;
  s.reserveCapacity = 6;
  SavedContainerState player;
  // Names and marks are left at their defaults, which shows that the text still spells them out.
  player.slots = {{ItemKind::StarterPrimary, -1}};
  s.containers = {player, Member()};
  // No maximum is given, so the constructor has to take it from the count: the text expects count
  // 2 and max 2.
  ItemRecord kept(ItemKind::ReserveKept, 2);
  kept.forceReplace = true;
  s.reserveItems = {kept, ItemRecord(ItemKind::Key, 1)};
  return s;
}

LevelProgressRecord Started(int level) {
  LevelProgressRecord r(1000);
  r.Level = level;
  r.Score = 4200;
  // The order is Experience, ExperienceToNextLevel, PlayerLevel, UpgradePoints.
  r.Counters = {120, 1128, 1, 1};
  r.Inventory = Inventory();
  return r;
}

UpgradeDefinition Definition() {
  UpgradeDefinition d;
  // The kind is stored as its number, here 2, so renumbering the enumerators would change what
  // existing saves mean.
  d.kind = static_cast<UpgradeKind>(2);
  d.cost = 3;
  d.value = 10.5f;
  d.requiredLevel = 5;
  // 0.1 has no exact binary form. The text must show the short 0.1 and not the longer digits that
  // appear when the float is widened to a double.
  d.value2 = 0.1f;
  d.value3 = 0.f;
  return d;
}

constexpr const char* kCounters =
    R"({"Experience":120,"ExperienceToNextLevel":1128,"PlayerLevel":1,"UpgradePoints":1})";
constexpr const char* kMember =
    R"({"nameKey":"npc.anna","memberTag":"Anna","memberChanceMark":true,"memberSecondMark":false,)"
    R"("slots":[{"kind":2,"count":30},{"kind":0,"count":-1}]})";
// Strings like this one are built at start-up in the order of their definitions, so kInventory has
// to stay above kStarted, which copies it.
const std::string kInventory =
    std::string(R"({"reserveCapacity":6,"containers":[)") +
    R"({"nameKey":"","memberTag":"","memberChanceMark":false,"memberSecondMark":false,"slots":[{"kind":1,"count":-1}]},)" +
    kMember + R"(],"reserveItems":[{"kind":3,"count":2,"max":2,"forceReplace":true},)" +
    R"({"kind":5,"count":1,"max":1,"forceReplace":false}]})";
const std::string kStarted = std::string(R"({"Level":2,"Score":4200,"Counters":)") + kCounters +
                             R"(,"Inventory":)" + kInventory + "}";
// An absent inventory is written as null and not left out. The 1000 is the value passed to the
// record's constructor.
constexpr const char* kNewGame =
    R"({"Level":1,"Score":0,"Counters":{"Experience":0,"ExperienceToNextLevel":1000,"PlayerLevel":0,)"
    R"("UpgradePoints":0},"Inventory":null})";
constexpr const char* kDefinition =
    R"({"kind":2,"cost":3,"value":10.5,"requiredLevel":5,"value2":0.1,"value3":0.0})";

// The record type is hidden inside the two functions, so rows for different types fit into one
// vector.
struct Golden {
  const char* name;
  std::function<std::string()> write;                      // ToJson of the built record
  std::function<std::string(const std::string&)> reread;  // ToJson(FromJson(text))
  std::string expected;
};

// The value is captured by copy, so a row stays usable after GoldenRows has returned. Rereading
// compares text with text, which spares the records an equality operator.
template <class T>
Golden Row(const char* name, T value, std::string expected) {
  return {name, [value] { return JsonUtility::ToJson(value); },
          [](const std::string& text) { return JsonUtility::ToJson(JsonUtility::FromJson<T>(text)); },
          std::move(expected)};
}

std::vector<Golden> GoldenRows() {
  SaveGameData history(std::make_shared<LevelProgressRecord>(1000));
  // The history already holds level 1, so adding level 2 appends a record and the text lists both
  // in that order.
  history.AddOrReplace(std::make_shared<LevelProgressRecord>(Started(2)));
  UpgradeRecordEntry entry{"push.tier1", Definition()};
  UpgradeRecordList upgrades;
  upgrades.CatalogRevision = 5;
  upgrades.Add(entry);
  // An entry with nothing set shows that defaults are written in full, with floats as 0.0.
  upgrades.Add({"", UpgradeDefinition{}});
  return {
      Row("ProgressCounters", ProgressCounters{120, 1128, 1, 1}, kCounters),
      Row("SavedSlot", SavedSlot{ItemKind::Key, 3}, R"({"kind":5,"count":3})"),
      Row("ItemRecord", ItemRecord(ItemKind::Key, 1), R"({"kind":5,"count":1,"max":1,"forceReplace":false})"),
      Row("SavedContainerState", Member(), kMember),
      Row("SavedItemState", Inventory(), kInventory),
      Row("LevelProgressRecord.NewGame", LevelProgressRecord(1000), kNewGame),
      Row("LevelProgressRecord", Started(2), kStarted),
      Row("SaveGameData", history, std::string(R"({"Records":[)") + kNewGame + "," + kStarted + "]}"),
      Row("UpgradeDefinition", Definition(), kDefinition),
      Row("UpgradeRecordEntry", entry, std::string(R"({"Key":"push.tier1","Data":)") + kDefinition + "}"),
      Row("UpgradeRecordList", upgrades,
          std::string(R"({"CatalogRevision":5,"Entries":[{"Key":"push.tier1","Data":)") + kDefinition +
              R"(},{"Key":"","Data":{"kind":0,"cost":0,"value":0.0,"requiredLevel":0,"value2":0.0,"value3":0.0}}]})"),
      Row("LeaderboardEntry", LeaderboardEntry(7, "Ada", 98000), R"({"Rank":7,"Name":"Ada","Score":98000})"),
  };
}

class RecordJson : public ::testing::Test {
 protected:
  engine::test::TestWorld world;
};

}  // namespace

TEST_F(RecordJson, EveryRecordWritesItsFixedTextAndReadsItBack) {
  for (const Golden& g : GoldenRows()) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(g.write(), g.expected);
    // Rereading starts from the expected text and not from what was just written, so an error in
    // writing cannot cancel out one in reading.
    EXPECT_EQ(g.reread(g.expected), g.expected);
  }
  // The fixed texts must also be read without a single warning.
  EXPECT_TRUE(world.log().entries().empty());
}

TEST_F(RecordJson, AbsentAndEmptyInventoriesStayApart) {
  LevelProgressRecord absent(1000);
  LevelProgressRecord empty(1000);
  // Present but empty differs from absent: this one must come back as an inventory with nothing in
  // it, not as null.
  empty.Inventory = SavedItemState{};
  const auto a = JsonUtility::FromJson<LevelProgressRecord>(JsonUtility::ToJson(absent));
  const auto e = JsonUtility::FromJson<LevelProgressRecord>(JsonUtility::ToJson(empty));
  EXPECT_FALSE(a.Inventory.has_value());
  ASSERT_TRUE(e.Inventory.has_value());
  EXPECT_TRUE(e.Inventory->IsEmpty());
}

TEST_F(RecordJson, UnsignedCountersKeepValuesAboveTheSignedRange) {
  // All four lie above 2147483647, the largest signed 32-bit value; 2147483648 is the first beyond
  // it and 4294967295 the largest an unsigned one holds.
  ProgressCounters c{4000000000u, 4294967295u, 2147483648u, 3000000000u};
  const auto back = JsonUtility::FromJson<ProgressCounters>(JsonUtility::ToJson(c));
  EXPECT_EQ(back.Experience, 4000000000u);
  EXPECT_EQ(back.ExperienceToNextLevel, 4294967295u);
  EXPECT_EQ(back.PlayerLevel, 2147483648u);
  EXPECT_EQ(back.UpgradePoints, 3000000000u);
}

TEST_F(RecordJson, CountersOutsideTheirRangeAreClampedWithAWarning) {
  // -5 is raised to 0, 5000000000 is cut to 4294967295, and 2.7 loses its fraction and becomes 2.
  const auto c = JsonUtility::FromJson<ProgressCounters>(
      R"({"Experience":-5,"ExperienceToNextLevel":5000000000,"PlayerLevel":2.7,"UpgradePoints":"many"})");
  EXPECT_EQ(c.Experience, 0u);
  EXPECT_EQ(c.ExperienceToNextLevel, std::numeric_limits<uint32_t>::max());
  EXPECT_EQ(c.PlayerLevel, 2u);
  EXPECT_EQ(c.UpgradePoints, 0u);  // wrong type: the default stays
  EXPECT_TRUE(world.log().Contains(engine::LogType::Warning, "'Experience' is negative"));
  EXPECT_TRUE(world.log().Contains(engine::LogType::Warning, "'UpgradePoints' has the wrong type"));
}

TEST_F(RecordJson, MembersMissingFromOlderTextKeepTheNewGameDefaults) {
  // Nothing here passes in 1000, so the threshold has to come from the defaults that a record
  // holds before its members are read.
  const auto r = JsonUtility::FromJson<LevelProgressRecord>(R"({"Level":4,"Score":10})");
  EXPECT_EQ(r.Level, 4);
  EXPECT_EQ(r.Counters.ExperienceToNextLevel, 1000u);
  EXPECT_FALSE(r.Inventory.has_value());
}

TEST_F(RecordJson, HistoryEntriesThatAreNoRecordsAreDroppedAndTheRestKept) {
  // The survivors close up, so level 2 moves from position 3 in the text to Records[1]. The
  // warning counts positions in the text from 0, which makes the null record 1.
  const auto data = JsonUtility::FromJson<SaveGameData>(R"({"Records":[{"Level":1},null,7,{"Level":2}]})");
  ASSERT_EQ(data.Records.size(), 2u);
  EXPECT_EQ(data.Records[0]->Level, 1);
  EXPECT_EQ(data.Records[1]->Level, 2);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Warning, "record 1 of 'Records'"));
}
