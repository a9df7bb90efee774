// The level anchor: its static instance, its authored references, the engaged list and its announcement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "engine/core/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "core/tests/level_service_fakes.h"

namespace game {
namespace {

using engine::test::TestWorld;

// Checks how the level manager publishes itself as the static instance, keeps its list of engaged
// characters and resolves its scene references. The fixture registers the types and installs the
// fake services before any manager exists, then subscribes to TeamSizeChanged so that announced
// counts land in announced_. Managers come either straight from the world or from scene text.
// Announcements arrive within the call that causes them, while destroying an object or unloading a
// scene shows only after the world has run some frames.
class GameManagerTest : public ::testing::Test {
 protected:
  GameManagerTest() {
    // Scene text names its component types, so they have to be registered before a test loads a
    // scene.
    RegisterLevelTypes();
    services_.Install();
    sizes_ = GameEvents::TeamSizeChanged.Subscribe([this](int n) { announced_.push_back(n); });
  }

  TestWorld world_;
  LevelServiceFakes services_;
  std::vector<int> announced_;
  // Declared last and so destroyed first: the handler writes to announced_ and is gone before that
  // vector and the world are torn down.
  HubSubscription sizes_;
};

TEST_F(GameManagerTest, InstanceLivesFromAwakeUntilDestroy) {
  EXPECT_EQ(GameManager::Instance(), nullptr);
  auto* manager = world_.Add<GameManager>("GameManager");
  EXPECT_EQ(GameManager::Instance(), manager);
  EXPECT_EQ(manager->TeamSize(), 0);
  engine::Object::Destroy(manager->gameObject());
  // Destroy takes effect with the frame, so the instance is checked only after one has run.
  world_.Frames(1);
  EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST_F(GameManagerTest, ASecondManagerReplacesTheInstanceAndOnlyTheInstanceClearsIt) {
  // Both orders matter. Destroying the first keeps second as the instance. Destroying the second
  // leaves none, although first is still alive: there is no falling back to an older manager.
  for (const bool destroyFirst : {true, false}) {
    SCOPED_TRACE(destroyFirst ? "destroying the first" : "destroying the second");
    auto* first = world_.Add<GameManager>("First");
    auto* second = world_.Add<GameManager>("Second");
    EXPECT_EQ(GameManager::Instance(), second);
    engine::Object::Destroy((destroyFirst ? first : second)->gameObject());
    world_.Frames(1);
    // An older manager going away leaves the newer one in place.
    EXPECT_EQ(GameManager::Instance(), destroyFirst ? second : nullptr);
    engine::Object::Destroy((destroyFirst ? second : first)->gameObject());
    world_.Frames(1);
    EXPECT_EQ(GameManager::Instance(), nullptr);
  }
}

TEST_F(GameManagerTest, AnAdditiveLevelSceneWithItsOwnManagerReplacesTheInstance) {
  // Both scenes are loaded from the same text, so the object id 1 occurs twice and has to stay
  // local to its scene.
  const char* scene = R"({"objects": [{"id": 1, "name": "GameManager", "components": [{"type": "GameManager"}]}]})";
  world_.LoadScene(scene, "Level_3", 6);
  GameManager* first = GameManager::Instance();
  ASSERT_NE(first, nullptr);
  // The level number is not the scene number: the scene loaded as 6 with the name Level_3 is level
  // 3.
  EXPECT_EQ(GameManager::CurrentLevelNumber(), 3);
  const engine::Scene second = world_.LoadScene(scene, "Level_4", 7, engine::LoadSceneMode::Additive);
  ASSERT_NE(GameManager::Instance(), nullptr);
  EXPECT_NE(GameManager::Instance(), first);
  EXPECT_EQ(GameManager::Instance()->gameObject()->scene(), second);
  engine::SceneManager::UnloadSceneAsync(second);
  // The unload is asynchronous, so the world gets two frames to finish it.
  world_.Frames(2);
  // The first scene was never unloaded, yet its manager does not become the instance again.
  EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST_F(GameManagerTest, EngagedListAnnouncesEveryChangeWithTheNewCount) {
  auto* manager = world_.Add<GameManager>();
  enum Op { Add, Remove };
  struct Step {
    Op op;
    int id;
    std::vector<int> list;      // the engaged list afterwards
    std::vector<int> announced;  // announcements made by this step
  };
  // Each step works on the list the previous one left, so steps cannot be reordered alone.
  // Removing 10 from 10, 20, -5 gives 20, -5: the rest keeps its order. The negative id is treated
  // like any other.
  const Step script[] = {
      {Add, 10, {10}, {1}},
      {Add, 10, {10}, {}},  // already engaged: nothing
      {Add, 20, {10, 20}, {2}},
      {Remove, 99, {10, 20}, {}},  // not engaged: nothing
      {Add, -5, {10, 20, -5}, {3}},
      {Remove, 10, {20, -5}, {2}},
      {Remove, 10, {20, -5}, {}},
      {Remove, -5, {20}, {1}},
      {Remove, 20, {}, {0}},  // the last removal announces 0
      {Remove, 20, {}, {}},
  };
  for (size_t i = 0; i < std::size(script); ++i) {
    const Step& s = script[i];
    SCOPED_TRACE("step " + std::to_string(i));
    // Keeps only the announcements of this step, so a step without effect has to leave the vector
    // empty.
    announced_.clear();
    if (s.op == Add) manager->AddTeamMember(s.id);
    else manager->RemoveTeamMember(s.id);
    EXPECT_EQ(manager->engagedCharacters(), s.list);
    EXPECT_EQ(manager->TeamSize(), static_cast<int>(s.list.size()));
    EXPECT_EQ(announced_, s.announced);
  }
}

TEST_F(GameManagerTest, RaiseAnnouncesTheCurrentCountAndIsQuietWithoutListeners) {
  auto* manager = world_.Add<GameManager>();
  manager->AddTeamMember(1);
  manager->AddTeamMember(2);
  // Drops the 1 and 2 announced by the two adds, so what follows comes from the explicit raise
  // alone.
  announced_.clear();
  manager->RaiseTeamSizeChanged();
  // A list with the single value 2, not two elements.
  EXPECT_EQ(announced_, std::vector<int>{2});
  // Ends the fixture's own subscription, after which announced_ no longer follows the manager.
  sizes_.Dispose();
  manager->AddTeamMember(3);  // nobody listens: nothing to do, nothing logged
  EXPECT_EQ(manager->TeamSize(), 3);
  EXPECT_EQ(world_.log().Count(engine::LogType::Error), 0);
}

TEST_F(GameManagerTest, AuthoredReferencesLoadFromTheScene) {
  // The manager refers to ids 2 to 7, which come later in the text, so references can be resolved
  // only once all the objects exist. Each field points to an object with its own name, so two
  // swapped fields would show.
  world_.LoadScene(R"({"objects": [
      {"id": 1, "name": "GameManager", "components": [{"type": "GameManager", "fields": {
          "startCollider": {"ref": 2}, "spawnRoot": {"ref": 3}, "monstersRoot": {"ref": 4},
          "itemReference": {"ref": 5}, "virtualCamera": {"ref": 6}, "cameraTarget": {"ref": 7}}}]},
      {"id": 2, "name": "Start"}, {"id": 3, "name": "Spawned"}, {"id": 4, "name": "Monsters"},
      {"id": 5, "name": "Items"}, {"id": 6, "name": "VirtualCamera"}, {"id": 7, "name": "TargetGroup"}]})",
                   "Level_2", 5);
  GameManager* m = GameManager::Instance();
  ASSERT_NE(m, nullptr);
  struct Case {
    const char* field;
    engine::GameObject* value;
    const char* name;
  };
  const Case cases[] = {
      {"startCollider", m->startCollider(), "Start"},       {"spawnRoot", m->spawnRoot(), "Spawned"},
      {"monstersRoot", m->monstersRoot(), "Monsters"},     {"itemReference", m->itemReference(), "Items"},
      {"virtualCamera", m->virtualCamera(), "VirtualCamera"}, {"cameraTarget", m->cameraTarget(), "TargetGroup"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.value, nullptr) << c.field;
    EXPECT_EQ(c.value->name(), c.name) << c.field;
  }
  EXPECT_EQ(m->mainCamera(), nullptr);  // stored by the camera registrar at its start
  engine::GameObject* camera = world_.Spawn("Main Camera");
  m->set_mainCamera(camera);
  EXPECT_EQ(m->mainCamera(), camera);

  // A destroyed reference reads as none.
  engine::Object::Destroy(m->monstersRoot());
  // The reference is cleared by the object's end, not by the manager, and needs the frame in which
  // Destroy takes effect.
  world_.Frames(1);
  EXPECT_EQ(m->monstersRoot(), nullptr);
  EXPECT_EQ(world_.log().Count(engine::LogType::Error), 0);
}

TEST_F(GameManagerTest, TheFirstLevelSceneHasItsManager) {
  // Loads the real scene by its number, 4, which is level 1. A failed load stops the test here,
  // before the manager is used.
  ASSERT_TRUE(engine::SceneManager::LoadSceneNow(4).IsValid());
  GameManager* m = GameManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject()->name(), "GameManager");
  EXPECT_EQ(GameManager::CurrentLevelNumber(), 1);
  ASSERT_NE(m->startCollider(), nullptr);
  EXPECT_EQ(m->startCollider()->name(), "PlayerStart");
  ASSERT_NE(m->monstersRoot(), nullptr);
  ASSERT_NE(m->spawnRoot(), nullptr);
  // The level's objects carry components and tree tasks of later libraries (input, panels,
  // inventory, player, monsters, friends, quests...), unknown here: those are the only errors.
  int unknown = 0;
  for (const auto& e : world_.log().entries()) {
    if (e.type != engine::LogType::Error) continue;
    // Only these two messages are accepted. Any other error fails the test and prints its text.
    const bool later = e.message.find("unknown component type") != std::string::npos ||
                       e.message.find("unknown task type") != std::string::npos;
    EXPECT_TRUE(later) << e.message;
    ++unknown;
  }
  // Guards the loop above, which would also pass with no errors logged.
  EXPECT_GT(unknown, 0);
  // Holds only while this test program does not register FollowController. Once it does, this line
  // has to name another type.
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Error, "unknown component type 'FollowController' on 'Grunt'"));
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Error, "unknown component type 'InputActionsHolder' on 'Input'"));
}

}  // namespace
}  // namespace game
