// The level roster: the spawner placing monsters on their named waypoints, the monster and friend
// queries over a small scene, and the poller that registers a combatant once the quests are built.
#include <gtest/gtest.h>

#include <string>

#include "core/BackgroundServicePoller.h"
#include "core/CoreTypes.h"
#include "core/GameManager.h"
#include "core/GameplayEventHub.h"
#include "core/MainThreadDispatcher.h"
#include "core/SceneComponentCache.h"
#include "core/SceneQueryAsync.h"
#include "core/SpawnMonstersOnLevel.h"
#include "core/GameEvents.h"
#include "core/tests/level_service_fakes.h"
#include "core/tests/roster_fakes.h"
#include "engine/addressables/Addressables.h"
#include "engine/testing/TestWorld.h"

namespace game {
namespace {

using namespace roster_test;
using engine::LogType;

// Level scene: manager (1) with monsters (2) and friends (3) groups, waypoints WP_A (4) and WP_B (5),
// the spawner (6) naming both waypoints, and the settings asset given.
std::string LevelScene(const std::string& settingsAsset) {
  // An empty path becomes the bare JSON word null, so the spawner's Settings field names no asset.
  // Another path, such as settings/Spawn.asset, is wrapped as an asset object. Either text is
  // spliced in below without further quoting.
  const std::string settings = settingsAsset.empty() ? "null" : R"({"asset": ")" + settingsAsset + R"("})";
  return R"({"objects": [
    {"id": 1, "name": "GameManager", "components": [{"type": "GameManager",
        "fields": {"monstersRoot": {"ref": 2}, "spawnRoot": {"ref": 3}}}]},
    {"id": 2, "name": "Monsters"},
    {"id": 3, "name": "Friends"},
    {"id": 4, "name": "WP_A", "transform": {"localPosition": [1, 0, 0]}},
    {"id": 5, "name": "WP_B", "transform": {"localPosition": [0, 0, 2]}},
    {"id": 6, "name": "Spawner", "components": [{"type": "SpawnMonstersOnLevel",
        "fields": {"Settings": )" + settings + R"(, "Waypoints": [{"ref": 4}, {"ref": 5}]}}]}]})";
}

// The waypoints text is pasted raw between the brackets, so the caller brings its own quotes and
// commas: "WP_B", "WP_A" gives a list of two names and an empty string gives an empty list.
// Nothing is escaped, so prefab and name must not contain quotes.
std::string Entry(const std::string& prefab, const std::string& name, const std::string& waypoints, bool enabled = true) {
  return std::string(R"({"Enabled": )") + (enabled ? "true" : "false") + R"(, "Prefab": {"m_AssetGUID": ")" + prefab +
         R"("}, "Name": ")" + name + R"(", "WaypointNames": [)" + waypoints + "]}";
}

// Loads scenes from JSON text in which components are named by string, so each type has to be
// registered under exactly the name the JSON uses before a scene or prefab mentioning it is
// loaded.
class RosterTest : public ::testing::Test {
 protected:
  // This setup sits in the constructor rather than in SetUp, so a derived fixture can call
  // LoadLevel from its own SetUp without calling a base version first.
  RosterTest() {
    RegisterCoreTypes();
    services.Install();
    engine::TypeRegistry::Register<TestMonster>("TestMonster");
    engine::TypeRegistry::Register<PlainMonster>("PlainMonster");
    // Registered under the name the spawner itself publishes, so the marker found on spawned
    // monsters is this test type.
    engine::TypeRegistry::Register<TestMarker>(SpawnMonstersOnLevel::kMarkerType);
    engine::TypeRegistry::Register<TestFriend>("TestFriend");
    world.UseTempAssets();
    // The three keys here are the ones that resolve. An entry asking for another key, such as
    // Ghost further down, gets no instance.
    world.WriteAsset("addressables.json", R"({"entries": {"Grunt": "prefabs/Grunt.prefab",
        "Brute": "prefabs/Brute.prefab", "Plain": "prefabs/Plain.prefab"}})");
    world.WriteAsset("prefabs/Grunt.prefab",
                     R"({"objects": [{"id": 1, "name": "Grunt", "components": [{"type": "TestMonster"}]}]})");
    world.WriteAsset("prefabs/Brute.prefab",
                     R"({"objects": [{"id": 1, "name": "Brute", "components": [{"type": "TestMonster"}]}]})");
    // Plain carries a PlainMonster instead of a TestMonster, so Monsters() does not find it. It is
    // the prefab for the case where a route has nowhere to go.
    world.WriteAsset("prefabs/Plain.prefab",
                     R"({"objects": [{"id": 1, "name": "Plain", "components": [{"type": "PlainMonster"}]}]})");
  }

  // Loads the level with these spawn entries (JSON objects, comma-separated).
  SpawnMonstersOnLevel* LoadLevel(const std::string& entries) {
    // The entries text lands inside the array brackets, so an empty string yields a valid settings
    // asset with an empty list.
    world.WriteAsset("settings/Spawn.asset",
                     R"({"type": "SpawnMonstersOnLevelSettings", "fields": {"Entries": [)" + entries + "]}}");
    engine::AssetDatabase::Clear();  // the settings asset may have been rewritten
    world.LoadScene(LevelScene("settings/Spawn.asset"), "Level_1", 4);
    // The spawner returned has only just been loaded. With entries to spawn it is not ready yet,
    // and the caller must step frames before looking for monsters.
    return SpawnMonstersOnLevel::Instance();
  }
  engine::GameObject* Group(const char* name) { return engine::GameObject::Find(name); }
  // The true argument includes inactive objects, so a monster that was left out inactive is still
  // in the list. The pointers are raw and are good only while the monsters exist.
  std::vector<TestMonster*> Monsters() { return Group("Monsters")->GetComponentsInChildren<TestMonster>(true); }

  // The world is declared before the services, so it is built first and destroyed last.
  engine::test::TestWorld world;
  LevelServiceFakes services;
};

TEST_F(RosterTest, SpawnerPlacesMonstersOnTheirNamedWaypoints) {
  // WP_B is named before WP_A, the reverse of their order in the scene, so the route checked below
  // must follow the entry's order. The third entry is disabled, which is why three entries give
  // two children.
  SpawnMonstersOnLevel* spawner = LoadLevel(Entry("Grunt", "Grunt", R"("WP_B", "WP_A")") + "," +
                                            Entry("Brute", "Brute", "") + "," +
                                            Entry("Brute", "Skipped", R"("WP_A")", false));
  ASSERT_NE(spawner, nullptr);
  // Loading the scene only starts the requests. The instances arrive in later frames, so the
  // spawner must not claim to be ready here.
  EXPECT_FALSE(spawner->IsReady());
  world.Frames(3);
  ASSERT_TRUE(spawner->IsReady());
  EXPECT_EQ(spawner->pendingCount(), 0);

  engine::Transform* group = Group("Monsters")->transform();
  ASSERT_EQ(group->childCount(), 2);
  auto* grunt = group->Find("Grunt");
  auto* brute = group->Find("Brute");
  ASSERT_NE(grunt, nullptr) << "the clone marker is removed from the name";
  ASSERT_NE(brute, nullptr);
  for (engine::Transform* t : {grunt, brute}) {
    EXPECT_TRUE(t->gameObject()->activeSelf());
    EXPECT_NE(t->GetComponent<TestMarker>(), nullptr) << t->name() << " carries the spawn marker";
  }
  const auto* gruntMonster = grunt->GetComponent<TestMonster>();
  ASSERT_EQ(gruntMonster->route.size(), 2u);
  EXPECT_EQ(gruntMonster->route[0].get(), engine::GameObject::Find("WP_B")->transform());
  EXPECT_EQ(gruntMonster->route[1].get(), engine::GameObject::Find("WP_A")->transform());
  // The number of hand-outs is checked instead of the route, because an empty route would look the
  // same whether an empty list was handed over or nothing was.
  EXPECT_EQ(brute->GetComponent<TestMonster>()->routeSets, 0) << "an entry without waypoints hands out none";
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(RosterTest, AnInstanceTakesTheWaypointsOfTheFirstEntryWithItsName) {
  // Two instances of one name both get the first entry's route; the second entry's route is never used.
  SpawnMonstersOnLevel* spawner = LoadLevel(Entry("Grunt", "Grunt", R"("WP_A")") + "," +
                                            Entry("Grunt", "Grunt", R"("WP_B")"));
  world.Frames(3);
  ASSERT_TRUE(spawner->IsReady());
  const auto monsters = Monsters();
  ASSERT_EQ(monsters.size(), 2u);
  // The size check also rules out joined routes: two entries of one name must give each instance
  // one waypoint, not WP_A followed by WP_B.
  for (const TestMonster* m : monsters) {
    ASSERT_EQ(m->route.size(), 1u);
    EXPECT_EQ(m->route[0]->name(), "WP_A");
  }
}

// Covers three ways of having no work: Settings is null, the list is empty, or its single entry is
// disabled. One frame is enough in each case, since there is no instance to wait for.
TEST_F(RosterTest, NothingToSpawnIsReadyAtOnce) {
  struct Case {
    const char* what;
    std::string settingsAsset;
    std::string entries;
  };
  const Case cases[] = {
      {"no settings asset", "", ""},
      {"no entries", "settings/Spawn.asset", ""},
      {"all entries disabled", "settings/Spawn.asset", Entry("Grunt", "Grunt", "", false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is written in the first case too, but that scene has null for Settings and does not
    // refer to it.
    world.WriteAsset("settings/Spawn.asset",
                     R"({"type": "SpawnMonstersOnLevelSettings", "fields": {"Entries": [)" + c.entries + "]}}");
    engine::AssetDatabase::Clear();
    world.LoadScene(LevelScene(c.settingsAsset), "Level_1", 4);
    SpawnMonstersOnLevel* spawner = SpawnMonstersOnLevel::Instance();
    world.Frames(1);
    EXPECT_TRUE(spawner->IsReady());
    EXPECT_EQ(Group("Monsters")->transform()->childCount(), 0);
  }
}

// Each case names a piece of the expected error and the number of objects left under the group. A
// monster that arrived but failed its setup stays there inactive, whereas a request without an
// instance leaves no child. In both situations the spawner must finish, or everything waiting for
// the level would hang.
TEST_F(RosterTest, AMonsterThatCannotBeSetUpIsLeftOutInactiveAndTheLevelStillGetsReady) {
  struct Case {
    const char* what;
    std::string entries;
    const char* error;
    int children;
  };
  // In the nameless case the Brute entry is disabled and spawns nothing. The search for the entry
  // named Grunt still reaches it first, reports the missing name and leaves the Grunt inactive,
  // hence one child.
  const Case cases[] = {
      {"unknown waypoint", Entry("Grunt", "Grunt", R"("WP_A", "WP_Nowhere")"), "WP_Nowhere", 1},
      {"no route holder", Entry("Plain", "Plain", R"("WP_A")"), "no waypoint holder", 1},
      {"entry without a name ahead of the match", Entry("Brute", "", "", false) + "," + Entry("Grunt", "Grunt", ""),
       "has no name", 1},
      {"no instance", Entry("Ghost", "Ghost", ""), "gave no monster", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log is emptied for each case, so an error from the case before cannot satisfy the
    // Contains check.
    world.log().Clear();
    SpawnMonstersOnLevel* spawner = LoadLevel(c.entries);
    world.Frames(3);
    EXPECT_TRUE(spawner->IsReady());
    // A failed monster has to leave the pending count as well. The count reaches zero however each
    // request ended.
    EXPECT_EQ(spawner->pendingCount(), 0);
    EXPECT_TRUE(world.log().Contains(LogType::Error, c.error));
    engine::Transform* group = Group("Monsters")->transform();
    ASSERT_EQ(group->childCount(), c.children);
    // The Ghost case leaves the group empty, so there is no first child to ask for.
    if (c.children) {
      EXPECT_FALSE(group->GetChild(0)->gameObject()->activeSelf());
    }
  }
}

// One monster of two cannot be set up: the level's reports still come once the other is done.
TEST_F(RosterTest, ALevelWithAMonsterLeftOutStillReportsClearedAndItsTally) {
  // WP_Nowhere is not in the scene, so the Grunt fails its setup. The Brute names no waypoints and
  // is set up normally.
  LoadLevel(Entry("Grunt", "Grunt", R"("WP_Nowhere")") + "," + Entry("Brute", "Brute", ""));
  world.Frames(3);
  // Both handlers append to one list, so the comparison at the end also settles their order:
  // cleared comes before the tally.
  std::vector<std::string> seen;
  HubSubscription cleared = GameEvents::MonstersCleared.Subscribe([&] { seen.push_back("cleared"); });
  HubSubscription tally = GameEvents::MonsterTallyReported.Subscribe([&](int level, int defeated, int remaining) {
    seen.push_back("tally " + std::to_string(level) + " " + std::to_string(defeated) + " " + std::to_string(remaining));
  });
  const auto monsters = Monsters();
  ASSERT_EQ(monsters.size(), 2u);
  // Both monsters are marked defeated, including the one left out, yet the expected text is "tally
  // 1 1 0": level 1, one defeated, none remaining. The left-out monster is counted on neither
  // side.
  for (TestMonster* m : monsters) m->defeated = true;
  GameEvents::CharacterDeathReported.Raise();
  world.Seconds(1.f);
  EXPECT_EQ(seen, (std::vector<std::string>{"cleared", "tally 1 1 0"}));
}

TEST_F(RosterTest, AQueryAskedBeforeTheLevelIsReadyAnswersOnceItIs) {
  // Instances are delayed by 30 frames, so the question below is asked well before the level is
  // ready.
  engine::Addressables::set_completionFrames(30);
  SpawnMonstersOnLevel* spawner = LoadLevel(Entry("Grunt", "Grunt", "") + "," + Entry("Brute", "Brute", ""));
  SceneQueryAsync queries;
  engine::Task<int> remaining = queries.CountRemainingMonstersAsync();
  // Starts at -1 so that the frame in which the spawner is first seen ready counts as 0. After
  // that the number is the frames the answer took beyond readiness.
  int framesAfterReady = -1;
  // The limit of 120 frames turns a query that does not finish into a failed assertion below
  // instead of an endless loop.
  for (int frame = 0; frame < 120 && !remaining.IsCompleted(); ++frame) {
    world.Frames(1);
    if (spawner->IsReady()) ++framesAfterReady;
    // Readiness is read after the frame was stepped, so an answer given in the same frame in which
    // the level became ready is accepted.
    if (!spawner->IsReady()) {
      EXPECT_FALSE(remaining.IsCompleted()) << "no answer before the level is ready";
    }
  }
  ASSERT_TRUE(remaining.IsCompleted());
  EXPECT_EQ(remaining.Result(), 2);
  EXPECT_LE(framesAfterReady, 7) << "the wait polls every 100 ms";
}

// Starts each test with a ready level of three undefeated monsters. The tests compare query
// results with the monsters list by position, so they do not depend on which prefab sits at which
// index.
class RosterQueriesTest : public RosterTest {
 protected:
  void SetUp() override {
    spawner = LoadLevel(Entry("Grunt", "Grunt", "") + "," + Entry("Grunt", "Grunt", "") + "," +
                        Entry("Brute", "Brute", ""));
    world.Frames(3);
    ASSERT_TRUE(spawner->IsReady());
    // Collected after the frames have run, since the instances are not under the group before
    // that.
    monsters = Monsters();
    ASSERT_EQ(monsters.size(), 3u);
  }
  // Steps the world until the task is done and hands back its result. It uses EXPECT because
  // gtest's ASSERT macros need a function returning void. It suits tasks that should succeed; a
  // task expected to fail is stepped and inspected directly by its test.
  template <class T>
  T Await(engine::Task<T> task) {
    EXPECT_TRUE(StepUntilDone(task));
    return task.Result();
  }

  SpawnMonstersOnLevel* spawner = nullptr;
  // Raw pointers taken once in SetUp. After a test destroys a monster, its entry must not be
  // followed any more.
  std::vector<TestMonster*> monsters;
  // One query object serves the whole test, so what it cached for the first question is used for
  // the later ones too.
  SceneQueryAsync queries;
};

TEST_F(RosterQueriesTest, MonstersDefeatedAndRemainingPartitionTheLevel) {
  EXPECT_FALSE(Await(queries.AllMonstersDefeatedAsync()));
  monsters[1]->defeated = true;
  const auto remaining = Await(queries.GetRemainingMonstersAsync());
  const auto defeated = Await(queries.GetDefeatedMonstersAsync());
  // Both lists are optional, and the lines below dereference them, so the test has to stop here if
  // either is absent.
  ASSERT_TRUE(remaining && defeated);
  ASSERT_EQ(remaining->size(), 2u);
  // The middle monster is the defeated one. The remaining list must therefore be the first and
  // third in their original order, not just any two.
  EXPECT_EQ((*remaining)[0].get(), monsters[0]);
  EXPECT_EQ((*remaining)[1].get(), monsters[2]);
  ASSERT_EQ(defeated->size(), 1u);
  EXPECT_EQ((*defeated)[0].get(), monsters[1]);
  EXPECT_EQ(Await(queries.CountRemainingMonstersAsync()), 2);
  EXPECT_EQ(Await(queries.CountDefeatedMonstersAsync()), 1);
  EXPECT_EQ(Await(queries.CountRemainingMonstersTotalAsync()), 2);

  // The same query object is asked again and must see the change: it may keep the monsters, but
  // not whether they were defeated.
  for (TestMonster* m : monsters) m->defeated = true;
  EXPECT_TRUE(Await(queries.AllMonstersDefeatedAsync()));
  EXPECT_EQ(Await(queries.CountRemainingMonstersAsync()), 0);
}

TEST_F(RosterQueriesTest, TheCacheIsFixedOnceFilledAndDestroyedMonstersCountAsDefeated) {
  // This first question fills the cache with three monsters, and the object keeps to that set from
  // here on.
  EXPECT_EQ(Await(queries.CountRemainingMonstersAsync()), 3);
  // A late monster is not counted by this query object; a fresh one sees it.
  engine::GameObject* late = engine::GameObject::Create("Late");
  late->AddComponent<TestMonster>();
  late->transform()->SetParent(Group("Monsters")->transform(), false);
  EXPECT_EQ(Await(queries.CountRemainingMonstersAsync()), 3);
  // The group now holds four monsters. The new object fills its own cache and counts 4, while the
  // older one stays at 3.
  SceneQueryAsync fresh;
  EXPECT_EQ(Await(fresh.CountRemainingMonstersAsync()), 4);

  engine::Object::Destroy(monsters[0]->gameObject());
  world.Frames(1);
  // The cached set still has three places: two monsters remain and the destroyed one counts as
  // defeated, so 2 + 1 is 3 and the late monster is in neither number.
  EXPECT_EQ(Await(queries.CountRemainingMonstersAsync()), 2);
  EXPECT_EQ(Await(queries.CountDefeatedMonstersAsync()), 1);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

// The questions show the missing group differently: lists come back without a value, the yes-or-no
// question answers false, and a count faults because it has no number to give.
TEST_F(RosterQueriesTest, WithTheMonstersGroupGoneListsAreAbsentAndCountsFail) {
  engine::Object::Destroy(Group("Monsters"));
  world.Frames(1);
  EXPECT_FALSE(Await(queries.GetRemainingMonstersAsync()).has_value());
  EXPECT_FALSE(Await(queries.GetDefeatedMonstersAsync()).has_value());
  // False matters here, because a missing group must not be mistaken for a cleared level.
  EXPECT_FALSE(Await(queries.AllMonstersDefeatedAsync()));
  // Await would go on to read the result of a faulted task, so this one is stepped by hand and its
  // state checked.
  engine::Task<int> count = queries.CountRemainingMonstersAsync();
  ASSERT_TRUE(StepUntilDone(count));
  EXPECT_TRUE(count.IsFaulted());
  EXPECT_FALSE(queries.cached()) << "the next question tries again";
}

TEST_F(RosterTest, QueriesWithoutSceneContextFailAndAWaitEndsWithItsLevel) {
  SceneQueryAsync queries;
  engine::Task<bool> none = queries.AllMonstersDefeatedAsync();
  // Completed without a single frame being stepped: with no scene context there is nothing to wait
  // for.
  ASSERT_TRUE(none.IsCompleted());
  EXPECT_TRUE(none.IsFaulted()) << "no scene context in an empty world";

  // The long delay keeps the level unready for the whole half second below, so the query is still
  // waiting when its spawner is destroyed.
  engine::Addressables::set_completionFrames(100);
  SpawnMonstersOnLevel* spawner = LoadLevel(Entry("Grunt", "Grunt", ""));
  // The query object that has just failed is used again, so an earlier fault must not spoil it.
  engine::Task<bool> waiting = queries.AllMonstersDefeatedAsync();
  world.Seconds(0.5f);
  EXPECT_FALSE(waiting.IsCompleted());
  engine::Object::Destroy(spawner->gameObject());
  ASSERT_TRUE(StepUntilDone(waiting, 30));
  // Losing the level cancels the wait. The task neither faults nor invents an answer.
  EXPECT_TRUE(waiting.IsCanceled());
}

TEST_F(RosterTest, FriendsInTeamAndDefeatedAreAnsweredAtOnce) {
  LoadLevel("");
  engine::Transform* friends = Group("Friends")->transform();
  struct Setup {
    const char* name;
    bool inTeam, defeated, active;
  };
  // Off has both flags set but is inactive, and must appear in neither list. Dee is active with
  // neither flag, so a query that ignored the flags would show up as well.
  const Setup setups[] = {{"Ann", true, false, true},
                          {"Bob", false, true, true},
                          {"Cid", true, false, true},
                          {"Dee", false, false, true},
                          {"Off", true, true, false}};
  for (const Setup& s : setups) {
    engine::GameObject* go = engine::GameObject::Create(s.name);
    auto* f = go->AddComponent<TestFriend>();
    f->inTeam = s.inTeam;
    f->defeated = s.defeated;
    go->transform()->SetParent(friends, false);
    go->SetActive(s.active);
  }
  SceneComponentCache cache;
  engine::Task<std::optional<FriendList>> team = cache.GetTeamFriendsAsync();
  engine::Task<std::optional<FriendList>> defeated = cache.GetDefeatedFriendsAsync();
  ASSERT_TRUE(team.IsCompleted() && defeated.IsCompleted()) << "the friend queries never wait";
  // The list holds friends through their interface, so a cast across to Component is needed to
  // reach the object's name. The list itself must have a value, as it is dereferenced unchecked.
  auto names = [](const std::optional<FriendList>& list) {
    std::vector<std::string> out;
    for (const auto& f : *list) out.push_back(dynamic_cast<engine::Component*>(f.get())->name());
    return out;
  };
  EXPECT_EQ(names(team.Result()), (std::vector<std::string>{"Ann", "Cid"}));
  EXPECT_EQ(names(defeated.Result()), (std::vector<std::string>{"Bob"}));
}

// A missing group and a missing manager are told apart: the first completes with no list, the
// second faults.
TEST_F(RosterTest, FriendQueriesWithoutTheirGroupOrManager) {
  LoadLevel("");
  engine::Object::Destroy(Group("Friends"));
  world.Frames(1);
  SceneComponentCache cache;
  engine::Task<std::optional<FriendList>> team = cache.GetTeamFriendsAsync();
  ASSERT_TRUE(team.IsCompleted());
  EXPECT_FALSE(team.Result().has_value());

  engine::Object::Destroy(GameManager::Instance()->gameObject());
  world.Frames(1);
  engine::Task<std::optional<FriendList>> noManager = cache.GetDefeatedFriendsAsync();
  EXPECT_TRUE(noManager.IsFaulted());
}

class PollerTest : public ::testing::Test {
 protected:
  PollerTest() : located(&journal) {
    RegisterCoreTypes();
    MainThreadDispatcher::EnsureCreated();
    registered = GameplayEventHub::GroupMemberRegistered.Subscribe([this](int id) { registeredIds.push_back(id); });
    lost = GameplayEventHub::GroupMemberLost.Subscribe([this](int id) { lostIds.push_back(id); });
  }
  // The identity is set before the poller is added, because adding the poller runs its Awake,
  // which can already post the registration when the quests are built.
  BackgroundServicePoller* AddCombatant(int identity) {
    engine::GameObject* go = engine::GameObject::Create("Friend");
    go->AddComponent<TestCombatant>()->identity = identity;
    return go->AddComponent<BackgroundServicePoller>();
  }

  engine::test::TestWorld world;
  // Declared before located, which is given its address, so the journal exists first and outlives
  // it.
  FakeJournal journal;
  Located<QuestJournalService> located;
  std::vector<int> registeredIds, lostIds;
  // Declared after the id lists, so the subscriptions go first when the fixture is torn down,
  // before the vectors their handlers write to.
  HubSubscription registered, lost;
};

TEST_F(PollerTest, RegistersOnTheMainThreadOnceTheQuestsAreBuilt) {
  BackgroundServicePoller* poller = AddCombatant(7);
  world.Seconds(1.f);
  EXPECT_TRUE(registeredIds.empty());
  // Still polling, so the empty list above means the poller is waiting and has not given up.
  EXPECT_TRUE(poller->polling());
  journal.built = true;
  world.Seconds(0.3f);
  EXPECT_EQ(registeredIds, std::vector<int>{7});
  EXPECT_FALSE(poller->polling());
  world.Seconds(1.f);
  EXPECT_EQ(registeredIds.size(), 1u) << "one registration per poll";
}

TEST_F(PollerTest, AQuestLogBuiltAlreadyRegistersAtTheNextDrain) {
  journal.built = true;
  // The poll finds the quests built straight away, yet the event must not fire inside
  // AddCombatant. It goes through the dispatcher's queue and comes out in the next frame.
  AddCombatant(3);
  EXPECT_TRUE(registeredIds.empty()) << "posted, not raised within Awake";
  world.Frames(1);
  EXPECT_EQ(registeredIds, std::vector<int>{3});
}

TEST_F(PollerTest, APollEndsWithItsComponent) {
  BackgroundServicePoller* poller = AddCombatant(5);
  world.Seconds(0.5f);
  // Taken while the poll is waiting, so the number includes that wait. The later check asks for
  // fewer rather than an exact count, since other tasks may be pending too.
  const int pendingBefore = engine::World::tasks().PendingCount();
  engine::Object::Destroy(poller->gameObject());
  world.Seconds(0.5f);
  // The quests are built after the poller is gone. A poll that had outlived its component would
  // now register 5.
  journal.built = true;
  world.Seconds(1.f);
  EXPECT_TRUE(registeredIds.empty());
  EXPECT_LT(engine::World::tasks().PendingCount(), pendingBefore) << "the poll's wait is gone";
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(PollerTest, WithoutAQuestJournalNothingIsRegistered) {
  // The source is removed before the poller is created, so its poll has no journal from the start.
  ServiceLocator<QuestJournalService>::SetSource(nullptr);
  AddCombatant(2);
  world.Seconds(1.f);
  EXPECT_TRUE(registeredIds.empty());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no quest journal service"));
}

TEST_F(PollerTest, ReportLostAnnouncesAtOnceAndNeedsACombatant) {
  BackgroundServicePoller* poller = AddCombatant(9);
  // No frame is stepped before the check, so the loss has to be raised within the call, unlike a
  // registration, which is queued.
  poller->ReportLost();
  EXPECT_EQ(lostIds, std::vector<int>{9});

  journal.built = true;
  // This object has no combatant and so no identity to announce. The list keeps its single 9 and
  // an error is logged.
  auto* alone = engine::GameObject::Create("Alone")->AddComponent<BackgroundServicePoller>();
  alone->ReportLost();
  world.Frames(1);
  EXPECT_EQ(lostIds.size(), 1u);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no combatant"));
}

// A reported death asks the level manager whether the level is clear, then reports the tally.
TEST_F(RosterQueriesTest, ADeathReportRaisesClearedOnlyWhenNoMonsterRemainsAndAlwaysTheTally) {
  std::vector<std::string> seen;
  HubSubscription cleared = GameEvents::MonstersCleared.Subscribe([&] { seen.push_back("cleared"); });
  HubSubscription tally = GameEvents::MonsterTallyReported.Subscribe([&](int level, int defeated, int remaining) {
    seen.push_back("tally " + std::to_string(level) + " " + std::to_string(defeated) + " " + std::to_string(remaining));
  });
  monsters[0]->defeated = true;
  GameEvents::CharacterDeathReported.Raise();
  world.Frames(5);
  // One of three is defeated: the text reads level 1, one defeated, two remaining, and no cleared
  // report comes before it.
  EXPECT_EQ(seen, (std::vector<std::string>{"tally 1 1 2"}));

  seen.clear();
  for (TestMonster* m : monsters) m->defeated = true;
  // The recorded calls are shared by the fakes, so they are emptied to leave only what this death
  // causes.
  LevelServiceFakes::calls().clear();
  GameEvents::CharacterDeathReported.Raise();
  world.Frames(5);
  EXPECT_EQ(seen, (std::vector<std::string>{"cleared", "tally 1 3 0"}));
  EXPECT_EQ(LevelServiceFakes::calls(), (std::vector<std::string>{"progress line 1"}));

  // A later death in a clear level reports the tally only.
  seen.clear();
  GameEvents::CharacterDeathReported.Raise();
  world.Frames(5);
  EXPECT_EQ(seen, (std::vector<std::string>{"tally 1 3 0"}));
}

}  // namespace
}  // namespace game
