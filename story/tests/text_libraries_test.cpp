// The text libraries: four kinds built once from the line assets, the first entry of an id winning,
// lines translated and formatted with text arguments, a random line of a set per show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "engine/math/Random.h"
#include "engine/testing/TestWorld.h"
#include "story/StoryTypes.h"
#include "story/TextLibraryHub.h"
#include "story/tests/quest_test_support.h"

namespace game {
namespace {

// Shows lines by id through a hub loaded from a scene and compares what its LineShown event
// reported, gathered in lines_, with the expected list. The constructor's order matters: types are
// registered before the assets and scene that name them are read, and the hub is initialised last,
// once its tables, listener and translations are in place. Each test then starts with built
// libraries and an empty list.
class TextLibrariesTest : public ::testing::Test {
 protected:
  TextLibrariesTest() {
    RegisterCoreTypes();
    RegisterStoryTypes();
    world_.UseTempAssets();
    world_.WriteAsset("text/InteractionA.asset", R"({"type": "ObjectInteractionsEventsMonitorSettings", "fields": {
      "Entries": [{"Id": 1, "Key": "line_door"}, {"Id": 2, "Key": "{0} and {1}"}]}})");
    // Id 1 is also in the table above. The scene lists that table first, so "line_later" must not
    // be shown, while id 3 exists only here.
    world_.WriteAsset("text/InteractionB.asset", R"({"type": "ObjectInteractionsEventsMonitorSettings", "fields": {
      "Entries": [{"Id": 1, "Key": "line_later"}, {"Id": 3, "Key": "line_wall"}]}})");
    world_.WriteAsset("text/Other.asset", R"({"type": "OtherEventsMonitorSettings", "fields": {
      "Entries": [{"Id": 0, "Key": "Hurt {0}"}]}})");
    world_.WriteAsset("text/Kills.asset", R"({"type": "CombatEventsMonitorSettings", "fields": {
      "Id": 0, "Lines": [{"Key": "kill_a"}, {"Key": "kill_b"}, {"Key": "kill_c {0}"}]}})");
    world_.WriteAsset("text/KillsLater.asset", R"({"type": "CombatEventsMonitorSettings", "fields": {
      "Id": 0, "Lines": [{"Key": "never"}]}})");
    // A set that exists but has no lines, to be told apart from an id with no set at all.
    world_.WriteAsset("text/Empty.asset", R"({"type": "CombatEventsMonitorSettings", "fields": {"Id": 4, "Lines": []}})");
    world_.LoadScene(R"({"objects": [{"id": 1, "name": "Hub", "components": [{"type": "TextLibraryHub", "fields": {
        "CombatSets": [{"asset": "text/Kills.asset"}, {"asset": "text/KillsLater.asset"}, {"asset": "text/Empty.asset"}],
        "InteractionTables": [{"asset": "text/InteractionA.asset"}, {"asset": "text/InteractionB.asset"}],
        "OtherTables": [{"asset": "text/Other.asset"}]}}]}]})");
    hub_ = engine::GameObject::Find("Hub")->GetComponent<TextLibraryHub>();
    hub_->LineShown().Add([this](const std::string& t) { lines_.push_back(t); });
    // Only two keys have translations. The fake returns other keys unchanged, so patterns such as
    // "{0} and {1}" serve as their own text.
    services_.localization.texts = {{"line_door", "The door is locked"}, {"line_wall", "A wall"}};
    hub_->Initialize();
  }

  engine::test::TestWorld world_;
  quest_test::QuestServices services_;
  TextLibraryHub* hub_ = nullptr;
  std::vector<std::string> lines_;
};

TEST_F(TextLibrariesTest, TheFirstEntryOfAnIdWinsAndLinesAreSaidInCallOrder) {
  auto* interaction = hub_->Get<InteractionTextLibrary>();
  ASSERT_NE(interaction, nullptr);
  interaction->Show(3);
  interaction->Show(1);  // the earlier table's entry
  interaction->Show(9);  // no entry: silent
  interaction->Show(2, std::vector<std::string>{"fire", "smoke"});
  EXPECT_EQ(lines_, (std::vector<std::string>{"A wall", "The door is locked", "fire and smoke"}));
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Log, "line: A wall"));
}

// One argument for two placeholders leaves the whole pattern untouched: the result is "{0} and
// {1}", not "fire and {1}", and one error is logged.
TEST_F(TextLibrariesTest, APatternItsArgumentsDoNotFillIsLoggedAndSaidAsItIs) {
  hub_->Get<InteractionTextLibrary>()->Show(2, "fire");
  EXPECT_EQ(lines_, (std::vector<std::string>{"{0} and {1}"}));
  EXPECT_EQ(world_.log().Count(engine::LogType::Error), 1);
}

// An argument passed to this library is dropped, so {0} stays in the text as written.
TEST_F(TextLibrariesTest, TheHealthLinesTakeNoArguments) {
  auto* health = hub_->Get<HealthTextLibrary>();
  ASSERT_NE(health, nullptr);
  health->Show(0);
  health->Show(0, "ignored");
  EXPECT_EQ(lines_, (std::vector<std::string>{"Hurt {0}", "Hurt {0}"}));
}

// The generator is seeded with 77 twice: once to draw the expected indices, once for the library.
// The lists agree only if each Show takes one Range(0, 3) draw in the same sequence, so an extra
// draw in the library would break this test. The upper bound is exclusive, giving indices 0 to 2,
// and "never" from the second set of id 0 must not turn up.
TEST_F(TextLibrariesTest, ARandomLineIsDrawnFromTheEnginesGenerator) {
  auto* kills = hub_->Get<TriggerZoneTextLibrary>();
  ASSERT_NE(kills, nullptr);
  engine::Random::InitState(77);
  std::vector<std::string> expected;
  const std::vector<std::string> keys = {"kill_a", "kill_b", "kill_c Ada"};  // the first set of id 0
  for (int i = 0; i < 12; ++i) expected.push_back(keys[static_cast<size_t>(engine::Random::Range(0, 3))]);
  engine::Random::InitState(77);
  for (int i = 0; i < 12; ++i) kills->Show(0, std::vector<std::string>{"Ada"});
  EXPECT_EQ(lines_, expected);
  // Drops the twelve random lines so that the last check sees only the two calls below.
  lines_.clear();
  kills->Show(4, "x");  // an empty set
  kills->Show(7, "x");  // no set
  EXPECT_TRUE(lines_.empty());
}

TEST_F(TextLibrariesTest, ASecondInitializeKeepsTheLibraries) {
  TextLibrary* before = hub_->Get<InteractionTextLibrary>();
  auto* table = dynamic_cast<ObjectInteractionsEventsMonitorSettings*>(engine::AssetDatabase::Load("text/InteractionA.asset"));
  ASSERT_NE(table, nullptr);
  // The table is edited after the libraries were built. A rebuild from it would show "changed" for
  // id 1, so the old text proves that the first build was kept.
  table->Entries.front().Key = "changed";
  hub_->Initialize();
  EXPECT_EQ(hub_->Get<InteractionTextLibrary>(), before);
  before->Show(1);
  EXPECT_EQ(lines_, (std::vector<std::string>{"The door is locked"}));
  // The progress library exists although the scene gives the hub no progress table. The casts give
  // the four pointer types the common base that a braced list needs.
  for (TextLibrary* kind : {static_cast<TextLibrary*>(hub_->Get<InteractionTextLibrary>()),
                            static_cast<TextLibrary*>(hub_->Get<HealthTextLibrary>()),
                            static_cast<TextLibrary*>(hub_->Get<ProgressTextLibrary>()),
                            static_cast<TextLibrary*>(hub_->Get<TriggerZoneTextLibrary>())})
    EXPECT_NE(kind, nullptr);
}

// A line's caption is its description followed by the key in brackets. A set's caption opens with
// the key of its first line, so an empty set starts directly with the space before "(id 2, 0
// lines)".
TEST(TextLineCaptionsTest, CaptionsJoinDescriptionAndKey) {
  KeyedLine line{"", 3, "line_door", "Door locked"};
  line.RefreshCaption();
  EXPECT_EQ(line.Caption, "Door locked [line_door]");
  TeamLineSet set;
  set.Id = 2;
  set.RefreshCaption();
  EXPECT_EQ(set.Caption, " (id 2, 0 lines)");
  set.Lines = {{"team_join"}, {"team_leave"}};
  set.RefreshCaption();
  EXPECT_EQ(set.Caption, "team_join... (id 2, 2 lines)");
}

}  // namespace
}  // namespace game
