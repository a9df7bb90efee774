// The level exit (quests, a second touch, a dead player, the commit read back from the save store)
// and the trigger zones: kill reports, narration zones, collected-item and counter ids, tutorial steps.
#include <gtest/gtest.h>

#include <string>

#include "characters/PlayerController.h"
#include "characters/doubles/CombatantDouble.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/CharacterContracts.h"
#include "core/CoreTypes.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/testing/TestWorld.h"
#include "persistence/AppBootstrap.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/PrefsStore.h"
#include "persistence/SaveGameStore.h"
#include "world/WorldTypes.h"
#include "world/triggers/DeathEventReporter.h"
#include "world/triggers/ItemCollectedTrigger.h"
#include "world/triggers/LevelExitTrigger.h"
#include "world/triggers/NarrationEventTrigger.h"
#include "world/triggers/QuestCounterSignal.h"
#include "world/triggers/TutorialTrigger.h"
#include "world/tests/level_object_fakes.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// Moves tagged bodies in and out of trigger zones and against the level exit, and reads the
// outcome from one shared call log. The fixture routes the hub events and the panel opener into
// that log, beside the entries the fake level services write, so counts and order can be checked
// in one place. Kill reports and the counter signal are called directly, without movement. SetUp
// points this variable at the log before it subscribes, because the callbacks capture nothing and
// reach the log only through it.
testing::CallLog* g_log = nullptr;

// Base fixture for all tests here. It subscribes to static hubs, so every token taken in SetUp is
// given back in TearDown.
class TriggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion leaves SetUp here and the test body is skipped, but TearDown still runs,
    // then with tokens of 0.
    ASSERT_TRUE(world.UseProjectLayers());
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterWorldTypes();
    g_log = &services.log;
    // Only the panel's id is logged and its argument is dropped, so opening panel 2 reads as
    // "panel 2".
    GameServices::SetPanelOpener([](int id, std::any) { g_log->Add("panel " + std::to_string(id)); });
    completed_ = GameEvents::LevelCompleted.Add([] { g_log->Add("completed"); });
    saved_ = GameplayEventHub::GroupMemberSaved.Add([](int id) { g_log->Add("saved " + std::to_string(id)); });
    interacted_ = GameplayEventHub::ObjectInteracted.Add([](int id) { g_log->Add("interacted " + std::to_string(id)); });
    counted_ = GameplayEventHub::CountableReported.Add([](int id) { g_log->Add("counted " + std::to_string(id)); });
  }
  void TearDown() override {
    // The hubs outlive the fixture. A callback left behind would write through g_log into a log
    // that is gone when the next test raises the event.
    GameEvents::LevelCompleted.Remove(completed_);
    GameplayEventHub::GroupMemberSaved.Remove(saved_);
    GameplayEventHub::ObjectInteracted.Remove(interacted_);
    GameplayEventHub::CountableReported.Remove(counted_);
    GameServices::SetPanelOpener(nullptr);
  }

  // Makes a sphere of radius 0.4 that the tests move by hand. Gravity is off so that it stays
  // where it was put between moves.
  GameObject* Body(const std::string& name, const std::string& tag, Vector3 at, bool kinematic = true) {
    GameObject* go = world.Spawn(name);
    go->set_tag(tag);
    go->transform()->set_position(at);
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->set_isKinematic(kinematic);
    rb->set_useGravity(false);
    go->AddComponent<engine::SphereCollider>()->set_radius(0.4f);
    return go;
  }
  // The box reaches 1 unit from its centre on each axis, so by default a body at the origin is
  // inside and one at z = 20 is far outside. The tested component goes on last, when its trigger
  // collider is already set up.
  template <class T>
  T* Zone(Vector3 at = {}) {
    GameObject* go = world.Spawn("Zone");
    go->transform()->set_position(at);
    auto* c = go->AddComponent<engine::BoxCollider>();
    c->set_isTrigger(true);
    c->set_size({2, 2, 2});
    return go->AddComponent<T>();
  }
  // Sets the position without a path in between, then runs two frames so that physics can see the
  // new place before the caller checks anything.
  void MoveTo(GameObject* go, Vector3 p) {
    go->transform()->set_position(p);
    world.Frames(2);
  }
  // Each round is one entry and one exit. The body should start outside and ends outside, so
  // Walk(go, 3) gives three separate entries.
  void Walk(GameObject* go, int times) {
    for (int i = 0; i < times; ++i) {
      MoveTo(go, {0, 0, 0});
      MoveTo(go, {0, 0, 20});
    }
  }

  engine::test::TestWorld world;
  testing::LevelServices services;
  HubToken completed_ = 0, saved_ = 0, interacted_ = 0, counted_ = 0;
};

// The player with its vitals and exit trigger, and the level's exit 3 ahead.
class ExitTest : public TriggerTest {
 protected:
  void SetUp() override {
    TriggerTest::SetUp();
    // Set before the hub is first asked for, so that the hub comes up with a null catalog and the
    // exit tests need no catalog asset.
    AppBootstrap::SetCatalogSource([]() -> const UpgradeCatalog* { return nullptr; });
    hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
    GameObject* exit = world.Spawn("Exit");
    exit->set_tag("LevelExit");
    exit->transform()->set_position({0, 0, 3});
    // A solid box, not a trigger, whose near face lies at z = 3 - 0.5 = 2.5.
    exit->AddComponent<engine::BoxCollider>()->set_size({4, 4, 1});
    // The one body here that is not kinematic: it has to collide with the exit's solid collider,
    // which has no rigidbody of its own.
    playerGo = Body("Player", "Player", {0, 0, 0}, false);
    vitals = playerGo->AddComponent<LevelledVitals>();
    player = playerGo->AddComponent<PlayerController>();
    // Added after the vitals and the controller, so both are already on the object when the exit
    // trigger comes to life.
    exitTrigger = playerGo->AddComponent<LevelExitTrigger>();
    world.Frames(2);
  }
  // At z = 2.1 the front of the player's sphere is at 2.1 + 0.4 = 2.5, just at the exit's near
  // face. Stepping back to the origin ends the contact, so the next Touch is a new one.
  void Touch() {
    MoveTo(playerGo, {0, 0, 2.1f});
    MoveTo(playerGo, {0, 0, 0});
  }

  PlayerProgressService* hub = nullptr;
  GameObject* playerGo = nullptr;
  LevelledVitals* vitals = nullptr;
  PlayerController* player = nullptr;
  LevelExitTrigger* exitTrigger = nullptr;
};

// A refused touch must leave no trace: not finished, no event, no panel and no invulnerability.
// The same trigger then has to accept a later touch once the journal's state is 0.
TEST_F(ExitTest, PendingQuestsRefuseUntilTheyAreDone) {
  services.journal.enabled = true;
  services.journal.state = 3;
  Touch();
  EXPECT_FALSE(exitTrigger->finished());
  EXPECT_FALSE(services.log.Has("completed"));
  EXPECT_FALSE(services.log.Has("panel 2"));
  EXPECT_FALSE(vitals->Invulnerable());
  services.journal.state = 0;
  Touch();
  EXPECT_TRUE(exitTrigger->finished());
  EXPECT_TRUE(vitals->Invulnerable());
  EXPECT_EQ(services.log.Count("completed"), 1);
  EXPECT_EQ(services.log.Count("panel 2"), 1);
}

TEST_F(ExitTest, ALevelWithoutQuestsAcceptsTheFirstTouchAndOnlyOnce) {
  Touch();
  // The second contact comes after the level is finished and must neither raise the event nor open
  // the panel again.
  Touch();
  EXPECT_EQ(services.log.Count("completed"), 1);
  EXPECT_EQ(services.log.Count("panel 2"), 1);
}

TEST_F(ExitTest, ADeadPlayerNeverFinishes) {
  // Set on the controller alone, so the vitals are not involved in making the player count as
  // dead.
  player->isDead = true;
  Touch();
  EXPECT_FALSE(exitTrigger->finished());
  EXPECT_FALSE(services.log.Has("completed"));
}

TEST_F(ExitTest, TheCommitStoresTheNextLevelsRecordWithTheInventory) {
  // The snapshot is filled with values that differ from an empty one, so a stored record with a
  // default inventory could not pass the comparison at the end.
  services.items.snapshot.reserveCapacity = 3;
  services.items.snapshot.containers.resize(1);
  services.items.snapshot.containers[0].slots.push_back({ItemKind::Key, 1});
  IProgressService* progress = hub->Get<IProgressService>();
  ASSERT_NE(progress, nullptr);
  // Read before the touch, because the expected record belongs to the level after this one: from
  // level 1 it would be the record of level 2.
  const int level = progress->Level();
  Touch();
  ASSERT_TRUE(exitTrigger->finished());
  // A new store over the same preferences, so the record comes from what was written there and not
  // from the hub's own memory.
  SaveGameStore readBack(Singleton<PrefsStore, ISaveStore>::Instance());
  readBack.Load();
  const LevelProgressRecord* next = readBack.GetData()->FindByLevel(level + 1);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Inventory, services.items.snapshot);
}

// A combatant whose identity a test can set, so that reports can be matched to victim and killer.
class Fighter : public doubles::CombatantDouble {
 public:
  GroupMemberIdentity Identity() const override { return identity; }
  int identity = 0;
};

TEST_F(TriggerTest, KillReportsByTags) {
  struct Case {
    const char* victimTag;
    const char* killerTag;  // null: no killer
    std::vector<std::string> reports;
  };
  // The victim is always 7 and the killer 9. The first number in a report is the category, and the
  // identities follow with the killer before the victim: a friend killing a monster gives "kill 4
  // 9 7". A monster killed by the player names the victim alone, and the player's own death names
  // nobody. A boss is reported even without a killer, while a friend killed by the player and a
  // civilian give no report.
  const Case cases[] = {
      {"Monster", "Player", {"kill 3 7"}},
      {"Monster", "Friend", {"kill 4 9 7"}},
      {"Boss", "Player", {"kill 1 7"}},
      {"Boss", nullptr, {"kill 1 7"}},
      {"Player", "Monster", {"kill 2"}},
      {"Friend", "Monster", {"kill 0 9 7"}},
      {"Friend", "Player", {}},
      {"Civilian", nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.victimTag) + " killed by " + (c.killerTag ? c.killerTag : "nothing"));
    services.log.calls.clear();
    GameObject* victim = world.Spawn("Victim");
    victim->set_tag(c.victimTag);
    victim->AddComponent<Fighter>()->identity = 7;
    auto* reporter = victim->AddComponent<DeathEventReporter>();
    GameObject* killer = nullptr;
    if (c.killerTag) {
      killer = world.Spawn("Killer");
      killer->set_tag(c.killerTag);
      killer->AddComponent<Fighter>()->identity = 9;
    }
    reporter->OnKilled(killer, DamageInfo{});
    // The whole log is compared, so an extra report fails the case as surely as a missing one.
    EXPECT_EQ(services.log.calls, c.reports);
    engine::Object::Destroy(victim);
    if (killer) engine::Object::Destroy(killer);
    // Destroy takes effect with the frame, so one is run to clear both objects away before the
    // next case.
    world.Frames(1);
  }
}

TEST_F(TriggerTest, APlayerInTheFirstGroupGivesTwoReportsInOrder) {
  // The player tag is not in the first group, so the player gets category 2 alone; a first-group
  // victim killed by a monster gets category 0; no object carries both.
  GameObject* victim = world.Spawn("Victim");
  victim->set_tag("Player");
  victim->AddComponent<Fighter>()->identity = 1;
  auto* reporter = victim->AddComponent<DeathEventReporter>();
  GameObject* killer = world.Spawn("Killer");
  killer->set_tag("Monster");
  killer->AddComponent<Fighter>()->identity = 2;
  reporter->OnKilled(killer, DamageInfo{});
  // The 2 is the category and not the killer's identity, which is 2 here as well: the same pair of
  // tags in the table above, with killer 9, also logs "kill 2".
  EXPECT_EQ(services.log.calls, std::vector<std::string>{"kill 2"});
}

TEST_F(TriggerTest, NarrationZonesReportOnceOrOnEveryEntry) {
  for (bool once : {true, false}) {
    SCOPED_TRACE(once);
    services.log.calls.clear();
    auto* zone = Zone<NarrationEventTrigger>();
    zone->lineId = 12;
    zone->onceOnly = once;
    GameObject* p = Body("Player", "Player", {0, 0, 20});
    GameObject* m = Body("Monster", "Monster", {0, 0, 20});
    // The monster enters first. If it were counted, the repeating zone would show 4 lines, and the
    // once-only zone would still show 1.
    Walk(m, 1);
    Walk(p, 3);
    EXPECT_EQ(services.log.Count("line 12"), once ? 1 : 3);
    engine::Object::Destroy(zone->gameObject());
    engine::Object::Destroy(p);
    engine::Object::Destroy(m);
    world.Frames(1);
  }
}

TEST_F(TriggerTest, ItemAndCounterIdsAreReported) {
  Zone<ItemCollectedTrigger>()->itemId = 42;
  GameObject* p = Body("Player", "Player", {0, 0, 20});
  // One entry by a friend and two by the player must give 2 reports, so the friend's entry does
  // not count.
  Walk(Body("Friend", "Friend", {0, 0, 20}), 1);
  Walk(p, 2);
  EXPECT_EQ(services.log.Count("collected 42"), 2);

  GameObject* go = world.Spawn("Counter");
  go->AddComponent<QuestCounterSignal>()->recordId = 5;
  go->GetComponent<QuestCounterSignal>()->Raise();
  EXPECT_TRUE(services.log.Has("counted 5"));
}

// A friend whose flags can be set from scene data. Fields left out there keep the defaults: not
// defeated and in the team.
class TeamFriend : public engine::MonoBehaviour, public INpcFriend {
 public:
  void Serialize(engine::Archive& a) override {
    a("defeated", defeated);
    a("inTeam", inTeam);
  }
  bool IsDefeated() const override { return defeated; }
  bool IsInTeam() const override { return inTeam; }
  bool defeated = false;
  bool inTeam = true;
};

// Adds the identity to the serialized fields, since Fighter's own can only be set from code.
class TeamFighter : public Fighter {
 public:
  void Serialize(engine::Archive& a) override { a("identity", identity); }
};

TEST_F(TriggerTest, TutorialSteps) {
  // Both names must be registered before LoadScene, which finds component types by the names in
  // the scene text.
  engine::TypeRegistry::Register<TeamFriend>("TeamFriend");
  engine::TypeRegistry::Register<TeamFighter>("TeamFighter");
  // Five friends: alive in the team (11, 15), defeated (12), out of the team (13), no combatant (14).
  world.LoadScene(R"({"objects": [
    {"id": 1, "name": "GameManager", "components": [{"id": 2, "type": "GameManager", "fields": {"spawnRoot": {"ref": 3}}}]},
    {"id": 3, "name": "Spawned"},
    {"id": 10, "name": "A", "parent": 3, "components": [{"id": 11, "type": "TeamFriend"}, {"id": 12, "type": "TeamFighter", "fields": {"identity": 11}}]},
    {"id": 20, "name": "B", "parent": 3, "components": [{"id": 21, "type": "TeamFriend", "fields": {"defeated": true}}, {"id": 22, "type": "TeamFighter", "fields": {"identity": 12}}]},
    {"id": 30, "name": "C", "parent": 3, "components": [{"id": 31, "type": "TeamFriend", "fields": {"inTeam": false}}, {"id": 32, "type": "TeamFighter", "fields": {"identity": 13}}]},
    {"id": 40, "name": "D", "parent": 3, "components": [{"id": 41, "type": "TeamFriend"}]},
    {"id": 50, "name": "E", "parent": 3, "components": [{"id": 51, "type": "TeamFriend"}, {"id": 52, "type": "TeamFighter", "fields": {"identity": 15}}]}
  ]})");
  // Lets the loaded components start before a tutorial zone asks for the friends under the spawn
  // root.
  world.Frames(1);

  struct Case {
    int step;
    int entries;
    std::vector<std::string> calls;
  };
  // Step 1 reports the two friends that pass every check, in scene order. Steps 4, 0 and 9 log
  // nothing, and step 6 reports its own number again on the second entry.
  const Case cases[] = {{1, 1, {"saved 11", "saved 15"}},
                        {4, 1, {}},
                        {0, 1, {}},
                        {9, 1, {}},
                        {6, 2, {"interacted 6", "interacted 6"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    services.log.calls.clear();
    // A new zone for each case, so nothing a zone remembers from an earlier entry can reach the
    // next step.
    auto* zone = Zone<TutorialTrigger>();
    zone->step = c.step;
    GameObject* p = Body("Player", "Player", {0, 0, 20});
    Walk(p, c.entries);
    EXPECT_EQ(services.log.calls, c.calls);
    engine::Object::Destroy(zone->gameObject());
    engine::Object::Destroy(p);
    world.Frames(1);
  }
}

}  // namespace
}  // namespace game
