// The upgrade effects on the player: every bought record applied at the player's start and each
// purchase at once, kind by kind; compounding, the team pickers over the team and its joiners, the
// game-wide switches following the save.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "characters/DamageInfo.h"
#include "characters/combat/AttackDefinition.h"
#include "characters/combat/Cooldown.h"
#include "characters/combat/HealthThresholdReaction.h"
#include "characters/combat/MinePlanter.h"
#include "characters/combat/PlayerCombat.h"
#include "characters/doubles/PlayerControllerDouble.h"
#include "characters/player/IdLookup.h"
#include "characters/player/ThrowTrajectory.h"
#include "characters/projectiles/PushProbe.h"
#include "characters/projectiles/TargetPicker.h"
#include "characters/projectiles/WeaponModel.h"
#include "characters/vitals/HealthRegeneration.h"
#include "characters_fixture.h"
#include "core/GameEvent.h"
#include "core/GameEvents.h"
#include "core/ServiceLocator.h"
#include "core/Singleton.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "input_camera/InputCameraTypes.h"
#include "persistence/AppBootstrap.h"
#include "persistence/PlayerProgressService.h"
#include "ui/IHudEntity.h"
#include "world/doubles/PlayerServiceDouble.h"
#include "world/objects/IDoorLock.h"

namespace game::character_test {
namespace {

using engine::GameObject;

// A team member as the pickers see it: its own marks, and what it heard of the others'.
class FakeMember : public engine::MonoBehaviour,
                   public IMarkable,
                   public IPayloadMarkable,
                   public IMarkObserver,
                   public IPayloadMarkObserver {
 public:
  // The fake hands out this event but does not raise it itself, so each value a test records from
  // it was raised from outside, by the code that moves the mark.
  engine::Event<bool>& MarkedChanged() override { return buffChanged; }
  void ForwardToMark(const InventoryChange&) override {}
  void FillMarkRecord(MarkRecord& r) override { r.owner = gameObject(); }
  // Keeps the value for the tests to read. Nothing in the fake sets buffMarked back to false, so a
  // mark that was taken away shows up only as a false on buffChanged.
  void SetPayload(float v) override {
    buffMarked = true;
    buff = v;
  }
  bool IsMarked() const override { return buffMarked; }
  // The twin: a mark of its own.
  bool IsPayloadMarked() const override { return recordMarked; }
  engine::Event<bool>& PayloadMarkChanged() override { return recordChanged; }
  void FillMarkRecord(PayloadMarkRecord& r) override { r.owner = gameObject(); }
  void ForwardToMark(LevelledVitals*) override {}
  // Copies the whole record, so a test can check that fields other than the first value arrived
  // too.
  void SetPayload(const UpgradeDefinition& r) override {
    recordMarked = true;
    record = r;
  }
  // A null record is stored as a null entry, so the length of the list is the number of
  // announcements, whatever they carried.
  void OnMarkChanged(const MarkRecord* r) override { heard.push_back(r ? r->owner.get() : nullptr); }
  void OnMarkChanged(const PayloadMarkRecord*) override {}

  engine::Event<bool> buffChanged, recordChanged;
  bool buffMarked = false, recordMarked = false;
  float buff = 0.f;
  UpgradeDefinition record;
  std::vector<GameObject*> heard;
};

// The member's friend component, the change's owner.
class FakeOwner : public engine::MonoBehaviour, public IHudEntity {
 public:
  // The stubs return neutral values because the tests use this component just as the owner inside
  // a ContainerChange. It holds no pointer to the FakeMember; the two are tied together by sitting
  // on the same object.
  void OnSlotChanged(const InventorySlotChange&) override {}
  std::string NameKey() const override { return {}; }
  engine::Vector3 WorldPosition() const override { return {}; }
  bool MatchesTag() const override { return false; }
  LevelledVitals* Vitals() override { return nullptr; }
  float BarMaximum() const override { return 0.f; }
  engine::Sprite* Icon() const override { return nullptr; }
};

// Answers the combat's team queries from a plain list the test fills in, and counts the speed
// calls. An empty list is a team without members.
class FakeController : public doubles::PlayerControllerDouble {
 public:
  void ApplySpeedMultiplier() override { ++speedApplied; }
  engine::Task<std::vector<engine::Ref<IMarkable>>> GetTeamMarkablesAsync() override {
    // The list is read after the wait, so the answer holds the team as it is when the delay ends,
    // not as it was when the query began.
    if (slowQuery) co_await engine::Delay(100);
    std::vector<engine::Ref<IMarkable>> out;
    for (FakeMember* m : team) out.emplace_back(m);
    co_return out;
  }
  // Has no wait: slowQuery delays the other query alone.
  engine::Task<std::vector<engine::Ref<IPayloadMarkable>>> GetTeamPayloadMarkablesAsync() override {
    std::vector<engine::Ref<IPayloadMarkable>> out;
    for (FakeMember* m : team) out.emplace_back(m);
    co_return out;
  }
  int speedApplied = 0;
  bool slowQuery = false;  // the team answers 100 ms later
  std::vector<FakeMember*> team;
};

class FakeItems : public doubles::PlayerServiceDouble {
 public:
  // Knows grenades and nothing else: any other kind is reported as absent, and the owner argument
  // is ignored.
  bool HasItem(ItemKind kind, const IHudEntity*) override { return kind == ItemKind::Grenade && grenades > 0; }
  void EnableThrowing() override { throwing = true; }
  void UnlockLockedKind() override { unlocked = true; }
  // One static object serves the whole test process and would carry its flags from test to test,
  // so SetUp assigns a fresh value to it.
  static FakeItems& It() {
    static FakeItems items;
    return items;
  }
  static PlayerService* Get() { return &It(); }
  int grenades = 0;
  bool throwing = false, unlocked = false;
};

// Records what the combat's events raise. Plain raises are counted and bools kept in order, while
// float and int raises are dropped and leave no trace in the checks.
class Listener : public IGameEventListener {
 public:
  void OnEventRaised() override { ++plain; }
  void OnEventRaised(float) override {}
  void OnEventRaised(int) override {}
  void OnEventRaised(bool v) override { bools.push_back(v); }
  int plain = 0;
  std::vector<bool> bools;
};

// Takes the kind as an int and casts it, so that a test can also build records with numbers
// outside the valid kinds, such as 0 and 16.
UpgradeDefinition Record(int kind, float value = 0.f, float value2 = 0.f, float value3 = 0.f) {
  UpgradeDefinition d;
  d.kind = static_cast<UpgradeKind>(kind);
  d.value = value;
  d.value2 = value2;
  d.value3 = value3;
  return d;
}

// Gives each test a started player with no upgrades. A test then takes one of two ways: Apply
// hands a record straight to the combat without storing it, while Buy, or AddIfAbsent followed by
// NextLevel, goes through the stored records. The records, the item double and the static switches
// outlive a player; the pointers to its components do not.
class UpgradeEffectsTest : public CharacterTest {
 public:
  void SetUp() override {
    CharacterTest::SetUp();
    RegisterCameraTypes();
    // The manager's cameraTarget refers to object 1, so both objects have to be in the same scene.
    // The camera types are registered first because the scene names one of them.
    world.LoadScene(R"({"objects": [
      {"id": 1, "name": "CameraTarget", "components": [{"id": 2, "type": "CinemachineTargetGroup"}]},
      {"id": 3, "name": "Manager", "components": [{"id": 4, "type": "GameManager", "fields": {"cameraTarget": {"ref": 1}}}]}]})");
    // The double, the stored records and the two static switches could hold values from an earlier
    // test, so each is put back before the player is built.
    FakeItems::It() = FakeItems{};
    ServiceLocator<PlayerService>::SetSource(&FakeItems::Get);
    AppBootstrap::SetCatalogSource([]() -> const UpgradeCatalog* { return nullptr; });
    PlayerProgressService* hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
    ASSERT_NE(hub, nullptr);
    world.Frames(1);  // its start-up
    // The pointer is fetched once and used for the whole test, across levels; clearing the records
    // goes through Reset on the same object.
    records = hub->Upgrades();
    ASSERT_NE(records, nullptr);
    records->Reset();
    FinisherOption::Reset();
    IDoorLock::DoorBreakingUnlocked = false;
    BuildPlayer();
  }
  void TearDown() override {
    // The fixture's level is bare (no sound cues, pools without prefabs); the effects log nothing.
    for (const auto& e : world.log().entries())
      if (e.type == engine::LogType::Error && e.message.find("AddressablePool") == std::string::npos &&
          e.message.find("GameManager.Start") == std::string::npos &&
          e.message.find("CameraTargetGroupFocus") == std::string::npos)
        ADD_FAILURE() << e.message;
    // The switches are static, so leaving them on would reach tests that run later in the same
    // process.
    FinisherOption::Reset();
    IDoorLock::DoorBreakingUnlocked = false;
    ServiceLocator<PlayerService>::SetSource(nullptr);
    CharacterTest::TearDown();
  }

  // A level's player: weapons, vitals of 100 health and 10 damage, three cooldowns, started.
  void BuildPlayer() {
    // Replaces the player, vitals, controller, cooldowns and combat pointers of the fixture.
    // PlayerCombat is added after the components it works with, and the closing frame lets them
    // start.
    player = world.Spawn("Player");
    player->set_layer(engine::LayerMask::NameToLayer("Player"));
    GameObject* model = world.Spawn("Weapon0");
    model->transform()->SetParent(player->transform());
    auto* w = model->AddComponent<WeaponModel>();
    auto* shot = engine::ScriptableObject::CreateInstance<AttackDefinitionVariant>();
    shot->PoolSize = 0;
    // The base of the attack rate checks: 20 % off 500 ms gives 400 ms.
    shot->AttackInterval = 500.f;
    w->attack = shot;
    player->AddComponent<IdLookup>();
    player->AddComponent<engine::CapsuleCollider>();
    vitals = Vitals(player, Stats(100.f, 10.f));
    controller = player->AddComponent<FakeController>();
    player->AddComponent<ThrowTrajectory>();
    // The order matters, as the tests tell the cooldowns apart by index: 0 holds the attack
    // interval, 1 is used by the push and 2 by the health drain.
    for (int i = 0; i < 3; ++i) cooldowns[i] = player->AddComponent<CooldownComponent>();
    combat = player->AddComponent<PlayerCombat>();
    // One listener hears three events, so heard.plain is their sum and does not say which one was
    // raised. Tests therefore apply one upgrade at a time before they read it.
    for (engine::Ref<GameEvent>* e : {&combat->pushUnlocked, &combat->drainUpgraded, &combat->throwAvailability}) {
      *e = engine::ScriptableObject::CreateInstance<GameEvent>();
      (*e)->RegisterListener(&heard);
    }
    world.Frames(1);
  }
  // A new level: the player goes, a new one starts and applies the bought records.
  void NextLevel() {
    // Leaves the stored records and the static switches alone. Whatever is on or off afterwards
    // was decided by ApplyAllUpgrades from the records, which is what the new game test relies on.
    engine::Object::Destroy(player);
    world.Frames(1);
    // Assigned in place, so the listener keeps its address and counting starts at zero for the new
    // level.
    heard = Listener{};
    BuildPlayer();
    combat->ApplyAllUpgrades();
    world.Frames(1);
  }
  void Buy(const std::string& key, const UpgradeDefinition& d) {
    // The record is stored before the event is raised, so a handler that looks at the records
    // already finds it. A key that exists fails the assertion, which leaves this helper but not
    // the calling test.
    ASSERT_TRUE(records->AddIfAbsent(key, d));
    GameEvents::UpgradePurchased.Raise(d);
    world.Frames(1);
  }
  // The upgrade runs as a task, and the frame lets it get ahead before the caller checks. The
  // record is not stored, so it is gone with the next level.
  void Apply(const UpgradeDefinition& d) {
    combat->ApplyUpgradeAsync(d);
    world.Frames(1);
  }
  // Tells the combat about the weapon by the inventory message. After it the attack cooldown has
  // the weapon's interval.
  void Equip() {
    combat->HandleMessage(InventoryChange{InventoryChangeOp::Added, ItemKind::StarterPrimary, std::make_shared<ItemAmount>(-1)});
  }
  // Puts owner and member on one object, so that a change naming the owner can lead to the member.
  FakeMember* Member(const char* name) {
    GameObject* go = world.Spawn(name);
    go->AddComponent<FakeOwner>();
    return go->AddComponent<FakeMember>();
  }

  // The records belong to the progress service. The pointers below them are valid until NextLevel,
  // which destroys the player and fills them anew.
  IUpgradeRecords* records = nullptr;
  GameObject* player = nullptr;
  LevelledVitals* vitals = nullptr;
  FakeController* controller = nullptr;
  CooldownComponent* cooldowns[3] = {};
  PlayerCombat* combat = nullptr;
  Listener heard;
};

// Each case gets a new level, so the upgrades of the case before are gone and the counters in
// heard and the controller start at zero.
TEST_F(UpgradeEffectsTest, EachKindChangesWhatItNames) {
  struct Case {
    int kind;
    UpgradeDefinition record;
    std::function<void(UpgradeEffectsTest&)> check;
  };
  const std::vector<Case> cases = {
      {1, Record(1, 20.f), [](UpgradeEffectsTest& t) {
         // 20 % of the 500 ms interval off the weapon equipped before, and off the next one.
         EXPECT_FLOAT_EQ(t.cooldowns[0]->c.durationMs(), 400.f);
         // Equipping again must take the 20 % off the weapon's own 500 ms. Taking it off the
         // reduced interval would give 320 ms.
         t.Equip();
         EXPECT_FLOAT_EQ(t.cooldowns[0]->c.durationMs(), 400.f);
         ASSERT_TRUE(t.combat->attackUpgrade());
       }},
      {2, Record(2, 10.f), [](UpgradeEffectsTest& t) { EXPECT_FLOAT_EQ(t.vitals->Damage(), 11.f); }},
      {3, Record(3), [](UpgradeEffectsTest&) { EXPECT_TRUE(FakeItems::It().unlocked); }},
      {4, Record(4, 10.f), [](UpgradeEffectsTest& t) {
         // The current health rises with the maximum: 100 plus 10 % is 110 for both.
         EXPECT_FLOAT_EQ(t.vitals->MaxHealth(), 110.f);
         EXPECT_FLOAT_EQ(t.vitals->CurrentHealth(), 110.f);
       }},
      {5, Record(5, 10.f, 0.f, 2.f), [](UpgradeEffectsTest& t) {
         ASSERT_NE(t.combat->regeneration(), nullptr);
         EXPECT_TRUE(t.combat->regeneration()->running());
         // The interval comes from the third value, in seconds; the first is the percentage
         // healed.
         EXPECT_FLOAT_EQ(t.combat->regeneration()->intervalSeconds(), 2.f);
       }},
      {6, Record(6, 50.f, 30.f), [](UpgradeEffectsTest& t) {
         // The second value is the threshold and the first the bonus: 50 % gives the multiplier 1
         // + 0.5 = 1.5.
         EXPECT_EQ(t.vitals->BonusThresholdPercent(), 30);
         EXPECT_FLOAT_EQ(t.vitals->BonusMultiplier(), 1.5f);
       }},
      {7, Record(7), [](UpgradeEffectsTest&) { EXPECT_TRUE(FakeItems::It().throwing); }},
      {8, Record(8), [](UpgradeEffectsTest&) { EXPECT_TRUE(IDoorLock::DoorBreakingUnlocked); }},
      {9, Record(9, 12.f), [](UpgradeEffectsTest& t) {
         ASSERT_NE(t.combat->minePlanter(), nullptr);
         EXPECT_TRUE(t.combat->minePlanter()->IsEnabled());
         EXPECT_FLOAT_EQ(t.combat->minePlanter()->lureRadius(), 12.f);
       }},
      {10, Record(10, 20.f), [](UpgradeEffectsTest& t) {
         // 20 % on a multiplier of 1 gives 1.2, and the controller is told once to take it over.
         EXPECT_FLOAT_EQ(t.vitals->AnimationMultiplier(), 1.2f);
         EXPECT_EQ(t.controller->speedApplied, 1);
       }},
      {11, Record(11), [](UpgradeEffectsTest& t) {
         EXPECT_TRUE(t.combat->pushSkill()->enabled());
         EXPECT_EQ(t.heard.plain, 1);  // pushUnlocked
       }},
      {12, Record(12, 15.f, 20.f), [](UpgradeEffectsTest&) {
         EXPECT_TRUE(FinisherOption::Enabled);
         EXPECT_FLOAT_EQ(FinisherOption::ChancePercent, 15.f);
         EXPECT_FLOAT_EQ(FinisherOption::HealthThresholdPercent, 20.f);
       }},
      {13, Record(13, 25.f), [](UpgradeEffectsTest& t) {
         ASSERT_NE(t.combat->teamBuffPicker(), nullptr);
         EXPECT_TRUE(t.combat->teamBuffPicker()->enabled());
         EXPECT_EQ(t.combat->teamBuffPicker()->payload(), 25.f);
       }},
      {14, Record(14, 5.f, 6.f, 7.f), [](UpgradeEffectsTest& t) {
         ASSERT_NE(t.combat->teamRecordPicker(), nullptr);
         EXPECT_TRUE(t.combat->teamRecordPicker()->enabled());
         ASSERT_TRUE(t.combat->teamRecordPicker()->payload());
         // The third value is checked because it shows that the payload is the whole record and
         // not just its first number.
         EXPECT_FLOAT_EQ(t.combat->teamRecordPicker()->payload()->value3, 7.f);
       }},
      {15, Record(15, 30.f, 20.f, 1000.f), [](UpgradeEffectsTest& t) {
         EXPECT_TRUE(t.combat->healthDrain()->enabled());
         EXPECT_FLOAT_EQ(t.combat->healthDrain()->thresholdPercent(), 30.f);
         // The third value is the drain's cooldown in milliseconds and ends up in the third
         // cooldown component.
         EXPECT_FLOAT_EQ(t.cooldowns[2]->c.durationMs(), 1000.f);
         EXPECT_EQ(t.heard.plain, 1);  // drainUpgraded
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    NextLevel();
    Equip();
    // A precondition of the first case and a check on the loop: a reduced interval here would mean
    // that an upgrade survived the change of level.
    ASSERT_FLOAT_EQ(cooldowns[0]->c.durationMs(), 500.f);
    Apply(c.record);
    c.check(*this);
  }
}

// Two 10 % records give 10 x 1.1 x 1.1 = 12.1 damage, where adding the percentages would give 12.
// The threshold 25.9 becomes 25; rounding would make it 26.
TEST_F(UpgradeEffectsTest, PercentagesCompoundAndTheThresholdIsTruncated) {
  // The keys have to differ, since AddIfAbsent refuses a key that is already there and the second
  // 10 % would be lost.
  records->AddIfAbsent("dmg.1", Record(2, 10.f));
  records->AddIfAbsent("dmg.2", Record(2, 10.f));
  records->AddIfAbsent("bonus", Record(6, 0.f, 25.9f));
  NextLevel();
  EXPECT_FLOAT_EQ(vitals->Damage(), 10.f * 1.21f);
  EXPECT_EQ(vitals->BonusThresholdPercent(), 25);
}

// Exactly one true at the end proves two things: the first record, applied without a grenade,
// raised nothing, and the second raised the event once.
TEST_F(UpgradeEffectsTest, ThrowingRaisesAvailabilityOnlyWithAGrenadeInHand) {
  Apply(Record(7));
  EXPECT_TRUE(FakeItems::It().throwing);
  EXPECT_TRUE(heard.bools.empty());
  FakeItems::It().grenades = 1;
  Apply(Record(7));
  EXPECT_EQ(heard.bools, std::vector<bool>{true});
}

TEST_F(UpgradeEffectsTest, APushBoughtWorksAtOnceAndEachLevelStartsANewOneThatTheRecordSwitchesOn) {
  // With no records stored this still creates the push skill, switched off. A purchase then has to
  // enable that same component, not replace it.
  combat->ApplyAllUpgrades();
  PushProbe* first = combat->pushSkill();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->enabled());
  Buy("push", Record(11));
  EXPECT_EQ(combat->pushSkill(), first);
  EXPECT_TRUE(first->enabled());

  NextLevel();
  ASSERT_NE(combat->pushSkill(), nullptr);
  EXPECT_TRUE(combat->pushSkill()->enabled());
  EXPECT_EQ(heard.plain, 1);
  // Without the record the new level's push stays off.
  records->Reset();
  // The same player runs through the records a second time. Its push was on a moment ago, so this
  // shows that a missing record turns the skill off.
  combat->ApplyAllUpgrades();
  EXPECT_FALSE(combat->pushSkill()->enabled());
}

TEST_F(UpgradeEffectsTest, ThePlayersPushShovesWithItsCapsuleAndPlaysTheEffectOnlyWhenABodyMoved) {
  combat->Push();  // before any upgrade: no push skill, nothing happens
  GameObject* effect = world.Spawn("PushEffect");
  combat->pushParticles = effect->AddComponent<engine::ParticleSystem>();
  // Stopped first, so that a system that is already playing cannot pass for an effect started by
  // the push.
  combat->pushParticles->Stop(true);
  combat->ApplyAllUpgrades();
  combat->Push();  // bought nothing yet: refused
  EXPECT_FALSE(combat->pushParticles->isPlaying());
  Apply(Record(11));
  GameObject* monster = world.Spawn("Monster");
  monster->set_layer(engine::LayerMask::NameToLayer("Enemy"));
  // In front of the player along z, so a shove away from the player shows as a positive z
  // velocity.
  monster->transform()->set_position({0.f, 1.f, 2.f});
  monster->AddComponent<engine::BoxCollider>();
  auto* body = monster->AddComponent<engine::Rigidbody>();
  // Without gravity the body stays at its height until the push.
  body->set_useGravity(false);
  world.Frames(1);
  combat->Push();
  EXPECT_TRUE(combat->pushParticles->isPlaying());
  world.Frames(1);
  EXPECT_GT(body->velocity().z, 0.f);
  EXPECT_FALSE(cooldowns[1]->IsReady()) << "the push cooldown is the second one";
}

TEST_F(UpgradeEffectsTest, TheBuffPickerOfAnEmptyTeamMarksNobodyUntilAMemberJoins) {
  Apply(Record(13, 25.f));
  TargetPicker* picker = combat->teamBuffPicker();
  ASSERT_NE(picker, nullptr);
  // The upgrade creates the picker even when the team query returns nobody, so that later joiners
  // have something to be added to.
  EXPECT_TRUE(picker->candidates().empty());
  EXPECT_FALSE(picker->HasMarked());

  FakeMember* ann = Member("Ann");
  std::vector<bool> marks;
  ann->buffChanged.Add([&marks](bool m) { marks.push_back(m); });
  combat->OnTeamChanged(ContainerChange{true, ann->GetComponent<FakeOwner>()});
  EXPECT_EQ(picker->candidates().size(), 1u);
  EXPECT_EQ(marks, std::vector<bool>{true});
  EXPECT_FLOAT_EQ(ann->buff, 25.f);
  // The marked member is told about its own mark as well, and just once.
  EXPECT_EQ(ann->heard, std::vector<GameObject*>{ann->gameObject()});

  // A second joiner is listed; the mark stays where it is.
  FakeMember* bob = Member("Bob");
  combat->OnTeamChanged(ContainerChange{true, bob->GetComponent<FakeOwner>()});
  EXPECT_EQ(picker->candidates().size(), 2u);
  EXPECT_FALSE(bob->buffMarked);
  // The marked member leaves: its mark is taken away and the other one is marked.
  combat->OnTeamChanged(ContainerChange{false, ann->GetComponent<FakeOwner>()});
  // Checked through the event because the fake's own flag stays true. With Bob as the sole
  // candidate left, the outcome does not depend on how the picker chooses.
  EXPECT_EQ(marks, (std::vector<bool>{true, false}));
  EXPECT_EQ(picker->candidates().size(), 1u);
  EXPECT_TRUE(bob->buffMarked);
}

// Ann can enter the list by three routes: the first query, the join during its wait and the second
// query. She must end up listed and marked once, with the 20 of the later record.
TEST_F(UpgradeEffectsTest, WhileTheTeamQueryWaitsAJoinerAndASecondRecordLeaveEachMemberListedOnce) {
  FakeMember* ann = Member("Ann");
  controller->team = {ann};
  controller->slowQuery = true;
  std::vector<bool> marks;
  ann->buffChanged.Add([&marks](bool m) { marks.push_back(m); });
  Apply(Record(13, 10.f));
  combat->OnTeamChanged(ContainerChange{true, ann->GetComponent<FakeOwner>()});  // joins during the wait
  EXPECT_TRUE(marks.empty()) << "no mark before the picker has its payload";
  Apply(Record(13, 20.f));                                                        // a second tier
  // Longer than the 100 ms of either query, so both answers are in before the checks.
  world.Seconds(0.3f);
  ASSERT_NE(combat->teamBuffPicker(), nullptr);
  EXPECT_EQ(combat->teamBuffPicker()->candidates().size(), 1u);
  EXPECT_FLOAT_EQ(ann->buff, 20.f);
  EXPECT_EQ(marks, std::vector<bool>{true});
}

TEST_F(UpgradeEffectsTest, TheRecordPickerMarksAMemberOfTheTeamWithTheWholeRecord) {
  FakeMember* ann = Member("Ann");
  controller->team = {ann};
  Apply(Record(14, 5.f, 6.f, 7.f));
  EXPECT_TRUE(ann->recordMarked);
  EXPECT_FLOAT_EQ(ann->record.value2, 6.f);
}

TEST_F(UpgradeEffectsTest, KindsOutsideTheRangeChangeNothing) {
  // The numbers just below and just above the kinds 1 to 15. Both run on the same player, so a
  // change made by 0 would also fail the checks after 16.
  for (int kind : {0, 16}) {
    SCOPED_TRACE(kind);
    Apply(Record(kind, 50.f, 50.f, 50.f));
    EXPECT_FLOAT_EQ(vitals->Damage(), 10.f);
    EXPECT_FLOAT_EQ(vitals->MaxHealth(), 100.f);
    EXPECT_EQ(vitals->BonusThresholdPercent(), 0);
    EXPECT_FLOAT_EQ(vitals->AnimationMultiplier(), 1.f);
    EXPECT_FALSE(FinisherOption::Enabled);
    EXPECT_FALSE(IDoorLock::DoorBreakingUnlocked);
    EXPECT_FALSE(FakeItems::It().throwing || FakeItems::It().unlocked);
    EXPECT_EQ(combat->regeneration(), nullptr);
    EXPECT_EQ(combat->minePlanter(), nullptr);
    EXPECT_EQ(combat->teamBuffPicker(), nullptr);
    EXPECT_EQ(combat->teamRecordPicker(), nullptr);
    EXPECT_FALSE(combat->attackUpgrade());
    EXPECT_EQ(heard.plain + heard.bools.size(), 0u);
  }
}

TEST_F(UpgradeEffectsTest, ANewGameStartsWithoutTheFinisherAndDoorBreaking) {
  records->AddIfAbsent("doors", Record(8));
  records->AddIfAbsent("finisher", Record(12, 10.f, 20.f));
  NextLevel();
  EXPECT_TRUE(IDoorLock::DoorBreakingUnlocked);
  EXPECT_TRUE(FinisherOption::Enabled);
  records->Reset();  // a new game
  // NextLevel does not reset the switches itself, so they can go off here only because the
  // upgrades are applied from empty records.
  NextLevel();
  EXPECT_FALSE(IDoorLock::DoorBreakingUnlocked);
  EXPECT_FALSE(FinisherOption::Enabled);
  EXPECT_FLOAT_EQ(FinisherOption::ChancePercent, 0.f);
}

// The share is of current health: 10 % of 50 heals 5, then 10 % of 55 is 5.5 and heals 5. A share
// of the maximum would heal 10 each time.
TEST_F(UpgradeEffectsTest, RegenerationHealsAShareOfCurrentHealthEveryIntervalAndStopsAtDeath) {
  Apply(Record(5, 10.f, 0.f, 2.f));
  vitals->TakeDamage(50.f);
  // A little over one interval, so that the tick at 2 s has surely happened and the next one, at 4
  // s, has not.
  world.Seconds(2.1f);
  EXPECT_FLOAT_EQ(vitals->CurrentHealth(), 55.f);
  world.Seconds(2.f);
  EXPECT_FLOAT_EQ(vitals->CurrentHealth(), 60.f);  // 5.5 truncated
  // Calls the death handler directly while health is still 60, so the stop comes from the handler
  // and not from health reaching 0. Two more intervals would otherwise heal to 66 and 72.
  combat->OnKilled(nullptr, DamageInfo{});
  EXPECT_FALSE(combat->regeneration()->running());
  world.Seconds(4.f);
  EXPECT_FLOAT_EQ(vitals->CurrentHealth(), 60.f);
}

}  // namespace
}  // namespace game::character_test
