// The team heal pool, regeneration at its edges, the health watcher's lines and gain report, and
// the contact damage zone.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "characters/combat/ContactDamageZone.h"
#include "characters/combat/HealthDamageReceiver.h"
#include "characters/tests/characters_fixture.h"
#include "characters/vitals/HealPool.h"
#include "characters/vitals/HealthRegeneration.h"
#include "characters/vitals/HealthWatcher.h"
#include "core/MainThreadDispatcher.h"
#include "core/ServiceLocator.h"
#include "core/TextLibraryKinds.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace game::character_test {
namespace {

using engine::GameObject;
using engine::Ref;

// --- The heal pool ---

class HealPoolTest : public CharacterTest {
 protected:
  struct Member {
    float max, health;
  };
  struct Heals {
    std::vector<std::vector<float>> perMember;  // each heal's new health, per member
  };
  // Brings each member down to its starting health by damage, since Stats sets only the maximum; a
  // full member takes 0. The order of the result follows the list, which the per-member
  // expectations rely on.
  std::vector<LevelledVitals*> Team(const std::vector<Member>& members) {
    std::vector<LevelledVitals*> out;
    for (const Member& m : members) {
      LevelledVitals* v = Vitals(Stats(m.max));
      v->TakeDamage(m.max - m.health);
      out.push_back(v);
    }
    return out;
  }
  // Distribute takes handles, which can be null; the raw pointers are wrapped here one by one.
  static std::vector<Ref<LevelledVitals>> Refs(const std::vector<LevelledVitals*>& team) {
    return {team.begin(), team.end()};
  }
};

TEST_F(HealPoolTest, SharesPointsLowestRatioFirst) {
  struct Case {
    const char* what;
    int points;
    std::vector<Member> team;
    std::vector<std::vector<float>> heals;  // the points of each heal, per member
    std::vector<float> health;              // afterwards
    bool spent;
    int remaining;
  };
  // First case traced: the ratios are 0.3, 0.6 and 1, so 30 points lift the first member to 60 of
  // 100, level with the second. The 70 left are halved, giving 35 to both: 95 and 155. With 5
  // points for three equal members the share is 1 each, and the 2 that cannot be split stay in the
  // pool.
  const Case cases[] = {
      {"30 % of 100, 60 % of 200 and a full member", 100, {{100, 30}, {200, 120}, {100, 100}},
       {{30, 35}, {35}, {}}, {95, 155, 100}, true, 0},
      {"three equal members share 5 points", 5, {{100, 50}, {100, 50}, {100, 50}},
       {{1}, {1}, {1}}, {51, 51, 51}, true, 2},
      {"everyone at full health", 50, {{100, 100}, {200, 200}}, {{}, {}}, {100, 200}, false, 50},
      // Mixed maxima: 25 of 200 is 0.125, rounded half to even 0.12, level with 12 of 100.
      {"a rounded half counts as level", 10, {{100, 12}, {200, 25}, {100, 30}},
       {{5}, {5}, {}}, {17, 30, 30}, true, 0},
      // The step up is in the first lowest member's points (50 of 200), shared by all the lowest.
      {"the step is the first lowest member's", 100, {{200, 50}, {100, 25}, {100, 50}},
       {{50}, {50}, {}}, {100, 75, 50}, true, 0},
      {"a raise is clamped at the maximum and still spent", 30, {{100, 90}, {100, 99}},
       {{9, 10}, {10}}, {100, 100}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LevelledVitals*> team = Team(c.team);
    std::vector<std::vector<float>> heals(team.size());
    std::vector<float> last(team.size());
    for (size_t i = 0; i < team.size(); ++i) {
      // Taken after Team has dealt its damage, so the first difference is the first heal and not
      // the distance from full health.
      last[i] = team[i]->CurrentHealth();
      // The event carries the new health, so the points of a heal are found by subtracting the
      // previous value: 30, then 60, then 95 gives 30 and 35.
      team[i]->AddHealthChanged([&heals, &last, i](float h) {
        heals[i].push_back(h - last[i]);
        last[i] = h;
      });
    }
    HealPool pool(c.points);
    EXPECT_EQ(pool.Distribute(Refs(team)), c.spent);
    EXPECT_EQ(pool.remainingPoints(), c.remaining);
    for (size_t i = 0; i < team.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_FLOAT_EQ(team[i]->CurrentHealth(), c.health[i]);
      // Here the points spent and the health gained differ: at 99 a share of 10 raises health by
      // 1, so the listener cannot see what the table lists. The final health and the remaining
      // points are still checked.
      if (c.what == std::string("a raise is clamped at the maximum and still spent")) continue;
      EXPECT_EQ(heals[i], c.heals[i]);
    }
  }
}

TEST_F(HealPoolTest, TheSettingsFormTakesWhatRemainsFirstAndAMissingMemberStopsTheShare) {
  HealPool fromSettings(20, 50);
  EXPECT_EQ(fromSettings.remainingPoints(), 20);
  EXPECT_EQ(fromSettings.totalPoints(), 50);
  std::vector<LevelledVitals*> team = Team({{100, 50}});
  // Nothing left to share: nothing is spent by this call, whatever the pool spent before.
  EXPECT_FALSE(HealPool(0, 5).Distribute(Refs(team)));
  // 50 plus the 20 remaining makes 70; had the total of 50 been shared, the member would be at
  // 100.
  EXPECT_TRUE(HealPool(20, 50).Distribute(Refs(team)));
  EXPECT_FLOAT_EQ(team[0]->CurrentHealth(), 70.f);
  // Back to 50, so the last check can tell whether the call with the gap healed anyone.
  team[0]->TakeDamage(20.f);
  EXPECT_FLOAT_EQ(team[0]->CurrentHealth(), 50.f);

  std::vector<Ref<LevelledVitals>> withGap = Refs(team);
  // The valid member comes first and the null after it, yet the call heals neither of them: the
  // gap is found before any points are given out.
  withGap.emplace_back(nullptr);
  EXPECT_FALSE(HealPool(10).Distribute(withGap));
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "no vitals"));
  EXPECT_FLOAT_EQ(team[0]->CurrentHealth(), 50.f);
}

// --- Regeneration at its edges ---

TEST_F(CharacterTest, RegenerationLeavesFullHealthAloneAndHealsZeroAtZero) {
  struct Case {
    const char* what;
    float damage;
    int changes;  // HealthChanged raised by the routine over three intervals
    float health;
  };
  // At full health the routine raises nothing, while at 0 it still raises a change on each step
  // although the value stays 0.
  for (const Case& c : {Case{"full health", 0.f, 0, 100.f}, Case{"0 health", 100.f, 3, 0.f}}) {
    SCOPED_TRACE(c.what);
    LevelledVitals* v = Vitals(Stats(100.f));
    v->TakeDamage(c.damage);
    int changes = 0;
    // Added after the damage, so the change that TakeDamage causes is not counted.
    v->AddHealthChanged([&changes](float) { ++changes; });
    HealthRegeneration regeneration(v);
    regeneration.Start(10.f, 1.f);
    // Three changes within 2.5 s at one-second steps mean that the first comes at the start: 0, 1
    // and 2 s. Stopping halfway between steps keeps the count clear of the edge.
    world.Seconds(2.5f);
    EXPECT_EQ(changes, c.changes);
    EXPECT_FLOAT_EQ(v->CurrentHealth(), c.health);
  }
}

// --- The health watcher ---

class RecordingLines : public HealthTextLibrary {
 public:
  using HealthTextLibrary::Show;
  // An override hides the base's other Show overloads, hence the using-declaration that keeps them
  // callable.
  void Show(int lineId) override { shown.push_back(lineId); }
  std::vector<int> shown;
};

// Brings the three forms of Show to one shape, a line id with a list of arguments, so a test need
// not know which overload was called.
class RecordingNarration : public InteractionTextLibrary {
 public:
  void Show(int lineId) override { shown.push_back({lineId, {}}); }
  void Show(int lineId, const std::string& argument) override { shown.push_back({lineId, {argument}}); }
  void Show(int lineId, const std::vector<std::string>& arguments) override { shown.push_back({lineId, arguments}); }
  std::vector<std::pair<int, std::vector<std::string>>> shown;
};

class RecordingHub : public EventsMonitorHub {
 public:
  void Initialize(const ServiceArgs&) override {}
  engine::Event<const std::string&>& LineShown() override { return event; }
  // Answers for the two kinds recorded here and gives null for others. The pointers lead to
  // members of the hub, so the hub has to outlive whoever keeps them.
  TextLibrary* GetLibrary(std::type_index kind) override {
    if (kind == std::type_index(typeid(HealthTextLibrary))) return &health;
    if (kind == std::type_index(typeid(InteractionTextLibrary))) return &narration;
    return nullptr;
  }
  // The locator is given a plain static function, which cannot carry the fixture's hub; this
  // pointer does, and it has to be set while a test runs.
  static inline RecordingHub* instance = nullptr;
  static EventsMonitorHub* Get() { return instance; }
  engine::Event<const std::string&> event;
  RecordingLines health;
  RecordingNarration narration;
};

class HealthWatcherTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    RecordingHub::instance = &hub;
    // Set before the watcher is added, so that the recording hub is in place when the watcher
    // first asks for one.
    ServiceLocator<EventsMonitorHub>::SetSource(&RecordingHub::Get);
    MainThreadDispatcher::EnsureCreated();
    GameObject* go = world.Spawn("Player");
    vitals = Vitals(go, Stats(100.f));
    watcher = go->AddComponent<HealthWatcher>();
  }
  void TearDown() override {
    // The source goes before the instance, so the locator does not keep a function that would hand
    // out null, and both go before the base class takes the world down.
    ServiceLocator<EventsMonitorHub>::SetSource(nullptr);
    RecordingHub::instance = nullptr;
    CharacterTest::TearDown();
  }
  // Reaches the wanted health through ordinary damage or healing, so the watcher hears it as it
  // would in play; a rise therefore also counts towards the gain report.
  void SetHealth(float h) {
    if (h < vitals->CurrentHealth()) vitals->TakeDamage(vitals->CurrentHealth() - h);
    else vitals->Heal(h - vitals->CurrentHealth(), false);
  }
  // Steps until the report's thread-pool step has handed it back and the dispatcher ran it.
  void FinishReport() {
    // The step on the thread pool does not follow the world's clock, so a fixed number of frames
    // would not be enough; the loop waits for the flag and yields to let the worker run.
    while (watcher->reportPending()) {
      world.Frames(1);
      std::this_thread::yield();
    }
    world.Frames(1);
  }

  RecordingHub hub;
  LevelledVitals* vitals = nullptr;
  HealthWatcher* watcher = nullptr;
};

TEST_F(HealthWatcherTest, LowAndCriticalAreAnnouncedOnTheWayDownOnly) {
  using Level = HealthWatcher::HealthLevel;
  struct Step {
    float health;
    std::vector<int> lines;  // shown so far
    Level level;
  };
  const Step steps[] = {
      {40.f, {2}, Level::Low},        {20.f, {2, 3}, Level::Critical}, {45.f, {2, 3}, Level::Low},
      {60.f, {2, 3}, Level::Normal},  {45.f, {2, 3, 2}, Level::Low},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.health);
    SetHealth(s.health);
    EXPECT_EQ(hub.health.shown, s.lines);
    EXPECT_EQ(watcher->level(), s.level);
  }
}

TEST_F(HealthWatcherTest, HealsWithinOneAndAHalfSecondsAreReportedOnceTogether) {
  SetHealth(50.f);
  // Starts the window of 1.5 s with 10 points; the 15 that follow at 0.5 s join it, which makes
  // 25. The earlier fall to 50 does not count.
  SetHealth(60.f);
  world.Seconds(0.5f);
  SetHealth(75.f);
  EXPECT_TRUE(watcher->reportPending());
  EXPECT_FLOAT_EQ(watcher->gained(), 25.f);
  world.Seconds(0.9f);  // 1.4 s after the first heal
  EXPECT_TRUE(hub.narration.shown.empty());
  FinishReport();
  ASSERT_EQ(hub.narration.shown.size(), 1u);
  EXPECT_EQ(hub.narration.shown[0].first, HealthWatcher::kGainLine);
  EXPECT_EQ(hub.narration.shown[0].second, std::vector<std::string>{"25"});
  // Reset with the report; otherwise the next one would say 30 instead of 5.
  EXPECT_FLOAT_EQ(watcher->gained(), 0.f);
  EXPECT_FALSE(watcher->reportPending());
  // A later heal starts a report of its own.
  SetHealth(80.f);
  EXPECT_TRUE(watcher->reportPending());
  world.Seconds(1.6f);
  FinishReport();
  ASSERT_EQ(hub.narration.shown.size(), 2u);
  EXPECT_EQ(hub.narration.shown[1].second, std::vector<std::string>{"5"});
}

TEST_F(HealthWatcherTest, AReportDueAfterTheWatcherWentDoesNothing) {
  SetHealth(50.f);
  SetHealth(70.f);
  // Destroyed with a gain of 20 still waiting to be reported.
  engine::Object::Destroy(watcher->gameObject());
  world.Seconds(2.f);
  // The two seconds pass the window, and the extra frames give the dispatcher a chance to run what
  // was handed back. FinishReport cannot be used, as it asks the watcher.
  world.Frames(3);
  EXPECT_TRUE(hub.narration.shown.empty());
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
}

TEST_F(HealthWatcherTest, AMaximumChangeMovesTheThresholds) {
  // Told directly, while the vitals keep their maximum of 100. Against that, 90 would be a ratio
  // of 0.9 and show no line.
  watcher->OnMaxHealthChanged(200.f);
  SetHealth(90.f);  // 0.45 of 200
  EXPECT_EQ(hub.health.shown, std::vector<int>{2});
}

// --- Contact damage ---

class ContactZoneTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    GameObject* zoneObject = world.Spawn("Hotplate");
    auto* box = zoneObject->AddComponent<engine::BoxCollider>();
    box->set_isTrigger(true);
    // Centred on the origin, the trigger reaches one unit each way, so a victim at x 10 is well
    // outside.
    box->set_size({2.f, 2.f, 2.f});
    zone = zoneObject->AddComponent<ContactDamageZone>();
    zone->layerMask = engine::LayerMask::GetMask("Player");
    victim = world.Spawn("Victim");
    victim->set_layer(engine::LayerMask::NameToLayer("Player"));
    victim->transform()->set_position({10.f, 0.f, 0.f});
    auto* body = victim->AddComponent<engine::Rigidbody>();
    // Kinematic and without gravity, the victim moves only when the test sets its position, so the
    // times of entry and exit are the test's own.
    body->set_isKinematic(true);
    body->set_useGravity(false);
    victim->AddComponent<engine::SphereCollider>();
    victim->AddComponent<engine::SphereCollider>()->set_center({0.f, 0.5f, 0.f});  // a second one
    GameObject* limb = world.Spawn("Arm");  // a child's collider: no vitals there
    limb->set_layer(victim->layer());
    limb->transform()->SetParent(victim->transform());
    limb->transform()->set_localPosition({0.2f, 0.f, 0.f});
    limb->AddComponent<engine::SphereCollider>();
    vitals = Vitals(victim, Stats(100.f));
    victim->AddComponent<HealthDamageReceiver>();
    // Records any change of health, not just damage, so a test that heals has to clear the list
    // afterwards.
    vitals->AddHealthChanged([this](float h) { hits.push_back({engine::Time::realtimeSinceStartup(), h}); });
  }
  void Enter() {
    victim->transform()->set_position({0.f, 0.f, 0.f});
    enteredAt = engine::Time::realtimeSinceStartup();
  }
  void Leave() { victim->transform()->set_position({10.f, 0.f, 0.f}); }

  ContactDamageZone* zone = nullptr;
  GameObject* victim = nullptr;
  LevelledVitals* vitals = nullptr;
  std::vector<std::pair<float, float>> hits;  // realtime, health after
  float enteredAt = 0.f;
};

TEST_F(ContactZoneTest, HalfTheMaximumAtEntryAgainEveryThreeSecondsAndAtOnceAfterComingBack) {
  vitals->AddHealth(0.f);  // a baseline change, not a hit
  hits.clear();
  world.Frames(2);
  EXPECT_TRUE(hits.empty());  // outside
  Enter();
  world.Frames(4);
  ASSERT_EQ(hits.size(), 1u);  // three colliders inside, one hit
  EXPECT_FLOAT_EQ(hits[0].second, 50.f);
  // Still short of three seconds since the hit; the next wait crosses that point.
  world.Seconds(2.8f);
  EXPECT_EQ(hits.size(), 1u);
  world.Seconds(0.4f);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_GE(hits[1].first - hits[0].first, 3.f);
  EXPECT_LT(hits[1].first - hits[0].first, 3.1f);
  // The second hit takes another 50, half the maximum; half of the current health would have left
  // 25.
  EXPECT_FLOAT_EQ(hits[1].second, 0.f);
  // Out and back in at once: hit again though 3 s have not passed.
  vitals->AddHealth(100.f);
  // The refill from 0 to 100 is itself recorded, so it is dropped before the next hit is counted.
  hits.clear();
  Leave();
  // The zone needs frames to notice the exit, and forgetting the victim is what allows the hit on
  // re-entry.
  world.Frames(4);
  EXPECT_FALSE(zone->Remembers(victim));
  Enter();
  world.Frames(4);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_FLOAT_EQ(hits[0].second, 50.f);
}

TEST_F(ContactZoneTest, OnlyItsLayersAndOnlyVictimsWithVitals) {
  victim->set_layer(engine::LayerMask::NameToLayer("Enemy"));
  // The arm has a collider of its own on the Player layer; left there, it would still match the
  // mask and could bring the hit in through the child.
  for (engine::Transform* child : victim->transform()->children()) child->gameObject()->set_layer(victim->layer());
  Enter();
  world.Frames(3);
  EXPECT_TRUE(hits.empty());
  GameObject* crate = world.Spawn("Crate");
  // Called directly, since the crate has no collider to enter with. Without vitals it is refused
  // and not remembered either.
  EXPECT_FALSE(zone->Damage(crate));
  EXPECT_FALSE(zone->Remembers(crate));
}

}  // namespace
}  // namespace game::character_test
