// The level manager's bring-up: the fixed service order, the delayed title panel, failures and the
// events it handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/doubles/CombatantDouble.h"
#include "core/CoreTypes.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "core/MainThreadDispatcher.h"
#include "core/TargetRegistryService.h"
#include "engine/core/QualitySettings.h"
#include "engine/pathfinding/AstarPath.h"
#include "engine/testing/TestWorld.h"
#include "core/tests/level_service_fakes.h"

namespace game {
namespace {

using engine::test::TestWorld;
using Calls = std::vector<std::string>;

constexpr const char* kLevelScene =
    R"({"objects": [{"id": 1, "name": "GameManager", "components": [{"type": "GameManager"}]}]})";

class LevelStartTest : public ::testing::Test {
 protected:
  // The types must be registered before a scene is loaded, because the scene names its component
  // only by the string "GameManager".
  LevelStartTest() {
    RegisterCoreTypes();
    MainThreadDispatcher::EnsureCreated();
  }
  TestWorld world_;
  // Declared after the world and so destroyed before it: the sources and hooks are taken out while
  // the world still exists.
  LevelServiceFakes services_;
};

TEST_F(LevelStartTest, ServicesComeUpInTheirFixedOrderAndTheTitleOpensThreeSecondsLater) {
  services_.Install();
  world_.LoadScene(kLevelScene, "Level_2", 5);
  // Loading alone is not enough: the bring-up belongs to the manager's Start, which needs a frame
  // to run.
  world_.Frames(1);
  // The names carry no " with arguments" suffix, so this also checks that each service is
  // initialized with empty arguments. The analytics session takes its number from the level and
  // has to start between the events hub and the quest journal.
  EXPECT_EQ(LevelServiceFakes::calls(),
            (Calls{"UiSoundCues", "BackgroundMusicService", "InGameMessageService", "PositionalCueService",
                   "EventsMonitorHub", "analytics session 2", "QuestJournalService", "OneTimeHintService"}));
  // Each service says it is up, by its contract's name, in the same order.
  Calls up;
  for (const auto& e : world_.log().entries())
    if (e.type == engine::LogType::Log && e.message.rfind("service: ", 0) == 0) up.push_back(e.message);
  // Seven lines against eight calls above, because the analytics session is a hook and not a
  // service.
  EXPECT_EQ(up, (Calls{"service: UiSoundCues up", "service: BackgroundMusicService up",
                       "service: InGameMessageService up", "service: PositionalCueService up",
                       "service: EventsMonitorHub up", "service: QuestJournalService up",
                       "service: OneTimeHintService up"}));
  // 2.9 s and then 0.2 s more bracket the three-second delay: nothing is open before it, and
  // exactly one panel after it.
  world_.Seconds(2.9f);
  EXPECT_TRUE(LevelServiceFakes::panels().empty());
  world_.Seconds(0.2f);
  ASSERT_EQ(LevelServiceFakes::panels().size(), 1u);
  EXPECT_EQ(LevelServiceFakes::panels()[0], (std::pair<int, std::string>{3, "Level 2"}));
  EXPECT_EQ(world_.log().Count(engine::LogType::Error), 0);
}

TEST_F(LevelStartTest, TheTitleOfALevelLeftBeforeItsDelayIsNeverShown) {
  struct Case {
    const char* what;
    float leaveAfter;  // seconds after the level started
    bool destroyOnly;  // destroy the manager instead of loading the next scene
    const char* next;  // the next scene: a menu or another level
    std::vector<std::pair<int, std::string>> panels;
  };
  constexpr const char* kMenu = R"({"objects": [{"id": 1, "name": "Menu"}]})";
  // Leaving at 2.9 s is the tightest case, with the title almost due. In the last case the new
  // level must show its own title and nothing else, so a leftover "Level 2" would appear as a
  // second entry.
  const Case cases[] = {
      {"to the menu after 1 s", 1.f, false, kMenu, {}},
      {"to the menu at once", 0.f, false, kMenu, {}},
      {"to the menu just before the title", 2.9f, false, kMenu, {}},
      {"manager destroyed after 1 s", 1.f, true, nullptr, {}},
      {"to level 1 after 1 s", 1.f, false, kLevelScene, {{3, "Level 1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Installing again empties the panel list, so each case sees only its own panels.
    services_.Install();
    world_.LoadScene(kLevelScene, "Level_2", 5);
    world_.Frames(1);
    world_.Seconds(c.leaveAfter);
    // The menu is recognized by comparing pointers, which works because the table stores kMenu
    // itself. It also selects the name and build index of the next scene.
    if (c.destroyOnly) engine::Object::Destroy(GameManager::Instance()->gameObject());
    else world_.LoadScene(c.next, c.next == kMenu ? "MainMenu" : "Level_1", c.next == kMenu ? 1 : 4);
    world_.Frames(1);
    // Five seconds outlast both the rest of the old delay and the full three seconds of a new
    // level.
    world_.Seconds(5.f);
    EXPECT_EQ(LevelServiceFakes::panels(), c.panels);
  }
}

TEST_F(LevelStartTest, AMissingServiceEndsTheSequenceAtItsStep) {
  struct Case {
    GameServiceId missing;
    size_t callsBefore;
    const char* error;
  };
  // The count is the number of calls made before the gap. The quest journal is the sixth service,
  // yet six calls come first: five services and the analytics session. Keep the cases in step
  // order: they share one log that nothing here empties, and a later case logs "up" for the
  // services before its gap.
  const Case cases[] = {
      {GameServiceId::UiSoundCues, 0, "GameManager.Start: no UiSoundCues service"},
      {GameServiceId::InGameMessages, 2, "GameManager.Start: no InGameMessageService service"},
      {GameServiceId::QuestJournal, 6, "GameManager.Start: no QuestJournalService service"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(GameServices::Name(c.missing)));
    services_.Install({c.missing});
    world_.LoadScene(kLevelScene, "Level_1", 4);
    world_.Frames(1);
    EXPECT_EQ(LevelServiceFakes::calls().size(), c.callsBefore);
    EXPECT_TRUE(world_.log().Contains(engine::LogType::Error, c.error));
    EXPECT_FALSE(world_.log().Contains(engine::LogType::Log, std::string(GameServices::Name(c.missing)) + " up"));
  }
}

TEST_F(LevelStartTest, EventsReachTheManagerOnlyWhileItLives) {
  services_.Install();
  world_.LoadScene(kLevelScene, "Level_1", 4);
  world_.Frames(1);
  // From here on the list holds only panels opened by events. Too little time passes in this test
  // for the level title to add one.
  LevelServiceFakes::panels().clear();

  GameEvents::LevelFailed.Raise(std::string("Time is up"));
  ASSERT_EQ(LevelServiceFakes::panels().size(), 1u);
  EXPECT_EQ(LevelServiceFakes::panels()[0], (std::pair<int, std::string>{3, "Time is up"}));

  // With no pathfinding object in the world, the handler reports an error and returns. The same
  // event after the object is added scans its graph once.
  GameEvents::NavigationChanged.Raise();
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Error, "no active pathfinding instance"));
  auto* path = world_.Add<engine::AstarPath>("A*");
  engine::NavGraph* graph = path->data().AddGraph("Grid Graph");
  GameEvents::NavigationChanged.Raise();
  EXPECT_EQ(graph->scanCount(), 1);

  // A second awake (a re-subscription) never doubles the handlers.
  GameManager::Instance()->SubscribeEvents();
  GameEvents::NavigationChanged.Raise();
  // One event adds one scan, from 1 to 2. A handler subscribed twice would give 3.
  EXPECT_EQ(graph->scanCount(), 2);

  engine::Object::Destroy(GameManager::Instance()->gameObject());
  // The frame lets the destruction run before the events are raised again; the counts below must
  // then stay where they were.
  world_.Frames(1);
  GameEvents::LevelFailed.Raise(std::string("again"));
  GameEvents::NavigationChanged.Raise();
  EXPECT_EQ(LevelServiceFakes::panels().size(), 1u);
  EXPECT_EQ(graph->scanCount(), 2);
}

TEST_F(LevelStartTest, DestroyClearsTheTargetRegistryAndResetsTheRenderScale) {
  services_.Install();
  // This must follow Install, which puts a recorder behind every id, the registry's included. In
  // the other order the cast below would find a recorder and give null.
  RegisterLoaderTypes();  // the real registry
  auto* pipeline = engine::ScriptableObject::CreateInstance<engine::RenderPipelineAsset>();
  engine::QualitySettings::set_renderPipeline(pipeline);
  auto* registry = dynamic_cast<DictionaryCacheComponent*>(GameServices::Get(GameServiceId::TargetRegistry));
  ASSERT_NE(registry, nullptr);
  world_.LoadScene(kLevelScene, "Level_1", 4);
  world_.Frames(1);
  engine::GameObject* character = world_.Spawn("Monster");
  // The entry gives the registry something to lose; with an empty one the size check below would
  // pass even if nothing were cleared.
  registry->Register(character, character->AddComponent<doubles::CombatantDouble>());
  // Any value other than 1.0 will do, so that the reset can be seen.
  pipeline->set_renderScale(0.5f);
  engine::Object::Destroy(GameManager::Instance()->gameObject());
  world_.Frames(1);
  EXPECT_EQ(registry->size(), 0u);
  EXPECT_FLOAT_EQ(pipeline->renderScale(), 1.0f);
}

}  // namespace
}  // namespace game
