// The game's own panel configuration builds the leaderboard screen and the shake notice from their prefabs.
#include <gtest/gtest.h>

#include <string>

#include "core/CoreTypes.h"
#include "core/Singleton.h"
#include "engine/testing/TestWorld.h"
#include "persistence/LeaderboardServiceHost.h"
#include "persistence/PersistenceTypes.h"
#include "ui/LeaderboardScreen.h"
#include "ui/TimedNoticeLabel.h"
#include "ui/UiPanelManager.h"
#include "ui/UiTypes.h"

namespace game {
namespace {

// Opens panels by number through the manager that a bootstrap component sets up from the game's
// configuration assets, and checks that the prefabs arrive with their parts connected. Types are
// registered before the scene is loaded, because scene data names its components by type. The
// manager is fetched only after a frame has run, and an opened panel is read back with
// TryGetPanel.
TEST(GamePanels, TheLeaderboardAndTheShakeNoticeOpenFromTheGamesPrefabs) {
  engine::test::TestWorld world;
  RegisterCoreTypes();
  RegisterPersistenceTypes();
  RegisterUiTypes();
  Singleton<LeaderboardServiceHost, LeaderboardService>::Instance()->Initialize();
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Menu", "components": [
      {"type": "UiPanelBootstrap", "fields": {"config": {"asset": "ui/Panels.asset"}}}]}]})");
  world.Frames(1);
  auto* manager = dynamic_cast<UiPanelManager*>(UiPanelManager::Instance());
  ASSERT_NE(manager, nullptr);

  manager->Open(19, {}, {});
  auto* screen = dynamic_cast<LeaderboardScreen*>(manager->TryGetPanel(19));
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(screen->listView(), nullptr);
  ASSERT_NE(screen->ownRankText(), nullptr);
  ASSERT_NE(screen->ownScoreText(), nullptr);
  ASSERT_NE(screen->closeButton(), nullptr);
  ASSERT_NE(screen->listView()->prototype(), nullptr);
  // The row view is checked on the list's prototype, so its wiring is covered even though the
  // board is empty.
  auto* row = screen->listView()->prototype()->gameObject()->GetComponent<LeaderboardEntryView>();
  ASSERT_NE(row, nullptr);
  EXPECT_NE(row->rankNameText(), nullptr);
  EXPECT_NE(row->scoreText(), nullptr);
  // Initialisation may take many frames. The loop stops as soon as the screen is ready and gives
  // up after 600, and the check below then reports the timeout.
  for (int i = 0; i < 600 && !screen->initialised(); ++i) world.Frames(1);
  EXPECT_TRUE(screen->initialised());
  EXPECT_EQ(screen->ownRankText()->text(), "0") << "no own entry on an empty board";

  manager->Open(6, {}, {});
  auto* notice = dynamic_cast<ShakeNoticeLabel*>(manager->TryGetPanel(6));
  ASSERT_NE(notice, nullptr);
  EXPECT_NE(notice->noticeText(), nullptr);
  EXPECT_TRUE(notice->isShown());
  // Nothing closes the notice from outside, so its own timer has to run out within this time.
  world.Seconds(2.2f);
  EXPECT_FALSE(notice->isShown()) << "the notice closed itself";
  // The cutscene's subtitle and ducker parts belong to a later library than this test links.
  for (const auto& e : world.log().entries()) {
    // Unknown component types are the one kind of error let through; an error with other text
    // fails the test.
    if (e.type == engine::LogType::Error) {
      EXPECT_NE(e.message.find("unknown component type"), std::string::npos) << e.message;
    }
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The finale's end panel opens from the menu's table and from the levels' table alike.
TEST(GamePanels, TheFinaleEndPanelOpensFromBothTables) {
  for (const char* table : {"ui/Panels.asset", "ui/LevelPanels.asset"}) {
    SCOPED_TRACE(table);
    // Created inside the loop, so each table is tested in a world of its own.
    engine::test::TestWorld world;
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterUiTypes();
    // The table's path is placed between two raw strings to complete the JSON, so it must not
    // contain characters that need escaping there.
    world.LoadScene(std::string(R"({"objects": [{"id": 1, "name": "Ui", "components": [
        {"type": "UiPanelBootstrap", "fields": {"config": {"asset": ")") + table + R"("}}}]}]})");
    world.Frames(1);
    auto* manager = dynamic_cast<UiPanelManager*>(UiPanelManager::Instance());
    ASSERT_NE(manager, nullptr);
    manager->Open(22, {}, {});
    EXPECT_NE(manager->TryGetPanel(22), nullptr);
  }
}

}  // namespace
}  // namespace game
