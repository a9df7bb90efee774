// The discoverables registry and its objects, and objects gated by the player's progress.
#include <gtest/gtest.h>

#include "core/CoreTypes.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "persistence/AnalyticsService.h"
#include "persistence/AppBootstrap.h"
#include "persistence/DiscoverableObject.h"
#include "persistence/DiscoverablesRegistry.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/ProgressGatedObject.h"
#include "persistence/ReportingDiscoverableObject.h"

using namespace game;
using engine::LogType;

namespace {

// Checks how objects enter a shared registry, are marked as found and count towards its completion
// ratio, and how a gate shows or hides its object by the player's level. A spawned object gets its
// registry before the first frame because it registers itself in Start, so stepping a frame is
// what turns a spawned object into a registered one. The gate tests take the level from the
// progress hub, which needs a frame of its own to start.
class Discoverables : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    registry = engine::ScriptableObject::CreateInstance<DiscoverablesRegistry>();
    ASSERT_NE(registry, nullptr);
  }
  template <class T = DiscoverableObject>
  T* Spawn(bool withRegistry = true) {
    // No frame is stepped here, so the caller gets an object whose Start has not run and which is
    // not yet in the table.
    T* d = world.Add<T>("Discoverable");
    if (withRegistry) d->Registry = registry;
    return d;
  }

  engine::test::TestWorld world;
  DiscoverablesRegistry* registry = nullptr;
};

TEST_F(Discoverables, TheCompletionRatio) {
  struct Case {
    int registered, found;
    float ratio;
  };
  // An empty registry gives 0 instead of dividing by zero; 3 registered with 1 found gives 1/3.
  const Case cases[] = {{0, 0, 0.0f}, {3, 1, 1.0f / 3.0f}, {2, 2, 1.0f}, {4, 0, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.registered) + " registered, " + std::to_string(c.found) + " found");
    // A fresh registry for each case keeps earlier counts out of the ratio. The objects are
    // registered by hand and get no registry pointer, so their own Start plays no part.
    auto* fresh = engine::ScriptableObject::CreateInstance<DiscoverablesRegistry>();
    std::vector<DiscoverableObject*> objects;
    for (int i = 0; i < c.registered; ++i) {
      objects.push_back(world.Add<DiscoverableObject>());
      fresh->Register(objects.back());
    }
    for (int i = 0; i < c.found; ++i) fresh->MarkFound(objects[i]);
    EXPECT_FLOAT_EQ(fresh->CompletionRatio(), c.ratio);
  }
}

TEST_F(Discoverables, ObjectsRegisterOnStartAndAreMarkedOnce) {
  DiscoverableObject* a = Spawn();
  DiscoverableObject* b = Spawn();
  EXPECT_EQ(registry->count(), 0u);
  world.Frames(1);
  EXPECT_EQ(registry->count(), 2u);
  a->MarkFound();
  // The second call must change nothing: one found out of two gives 0.5, while counting it twice
  // would give 1.
  a->MarkFound();
  registry->Register(a);  // already there: stays found
  EXPECT_TRUE(a->IsFound);
  EXPECT_FALSE(b->IsFound);
  EXPECT_FLOAT_EQ(registry->CompletionRatio(), 0.5f);
}

TEST_F(Discoverables, AnUnregisteredObjectIsNotAddedButStillCountsAsFound) {
  DiscoverableObject* stray = Spawn();  // marked before its Start registered it
  // The object's own flag and the registry's table are separate: marking sets the flag but adds no
  // row to the table.
  stray->MarkFound();
  EXPECT_TRUE(stray->IsFound);
  EXPECT_FALSE(registry->Contains(stray));
  EXPECT_EQ(registry->count(), 0u);
}

TEST_F(Discoverables, WithoutARegistryNothingHappens) {
  DiscoverableObject* lonely = Spawn(false);
  world.Frames(1);
  // With no registry at all even the object's flag stays unset, unlike the stray object, which has
  // a registry that does not know it.
  lonely->MarkFound();
  EXPECT_FALSE(lonely->IsFound);
  EXPECT_FALSE(world.log().Contains(LogType::Error, ""));
}

TEST_F(Discoverables, UnloadingASceneEmptiesTheTable) {
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Level"}]})", "LevelA");
  Spawn();
  Spawn();
  world.Frames(1);
  ASSERT_EQ(registry->count(), 2u);
  // Loading the next scene unloads the first, and that is what empties the table. The registry is
  // an asset and no scene object, so it stays alive.
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Next"}]})", "LevelB");
  EXPECT_EQ(registry->count(), 0u);
  EXPECT_TRUE(engine::IsAlive(registry));
  registry->OnEnable();  // enabling again does not double the handler
  world.LoadScene(R"({"objects": []})", "LevelC");
  EXPECT_EQ(registry->count(), 0u);
}

TEST_F(Discoverables, TheReportingVariantCountsEveryDiscovery) {
  // The counter belongs to the analytics session, so a session must be running before anything is
  // marked.
  AnalyticsService::StartSession(3);
  ASSERT_NE(AnalyticsService::Session(), nullptr);
  auto* d = Spawn<ReportingDiscoverableObject>();
  world.Frames(1);
  // Two calls on one object: the registry counts the object once, giving a ratio of 1, while the
  // analytics counter goes up on both calls and reads 2.
  d->MarkFound();
  d->MarkFound();
  EXPECT_FLOAT_EQ(registry->CompletionRatio(), 1.0f);
  EXPECT_EQ(AnalyticsService::Session()->Counters().GetCount(std::string(ReportingDiscoverableObject::kCounterName)), 2);
}

// Adds a started progress hub. The frame has to come between Instance and Get, because the hub
// hands out null until its start steps have run.
class ProgressGated : public Discoverables {
 protected:
  void SetUp() override {
    Discoverables::SetUp();
    hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
    ASSERT_NE(hub, nullptr);
    world.Frames(1);
    progress = hub->Get<IProgressService>();
    ASSERT_NE(progress, nullptr);
  }
  PlayerProgressService* hub = nullptr;
  IProgressService* progress = nullptr;
};

TEST_F(ProgressGated, ShowsItsObjectFromTheRequiredLevelOn) {
  struct Case {
    int scene, level;
    bool shown;
  };
  const Case cases[] = {
      {ProgressGatedObject::kDefaultScene, 1, true},
      {8, 4, false},  // the scene of level 5
      {8, 5, true},
      {1, 1, true},  // the main menu is no level
      {41, 37, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scene " + std::to_string(c.scene) + ", level " + std::to_string(c.level));
    // The level is set before the gate is added, since the gate reads it during its first frame.
    progress->CurrentRecord().Level = c.level;
    auto* gate = world.Add<ProgressGatedObject>("Gate");
    gate->RequiredScene = c.scene;
    world.Frames(1);
    EXPECT_EQ(gate->gameObject()->activeSelf(), c.shown);
  }
}

TEST_F(Discoverables, AGateWithoutProgressIsLeftAsItIs) {
  // This fixture does not start the hub in SetUp, so the gate finds no controller to ask. It logs
  // an error and its object stays active instead of being hidden.
  auto* gate = world.Add<ProgressGatedObject>("Gate");  // the progress hub has not started yet
  world.Frames(1);
  EXPECT_TRUE(gate->gameObject()->activeSelf());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "progress controller is missing"));
}

}  // namespace
