// The player's combat: weapon items equip attack kinds on the slot's own amount, spent weapons are
// put away and the store's replacement equipped, the removal line, input-gated attacks, the camera
// focus and its release, throw availability at the dispatcher's drain, and the weapon lookup.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "characters/combat/Cooldown.h"
#include "characters/combat/HealthDamageReceiver.h"
#include "characters/combat/TargetDetector.h"
#include "characters/doubles/CombatantDouble.h"
#include "core/GameServices.h"
#include "core/TargetRegistryService.h"
#include "characters/combat/PlayerCombat.h"
#include "characters/doubles/PlayerControllerDouble.h"
#include "characters/player/IdLookup.h"
#include "characters/player/ThrowTrajectory.h"
#include "characters/projectiles/WeaponModel.h"
#include "characters_fixture.h"
#include "core/CoreTypes.h"
#include "core/EventsMonitorHub.h"
#include "core/GameEvent.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "core/MainThreadDispatcher.h"
#include "core/ServiceLocator.h"
#include "core/TagHelper.h"
#include "core/TextLibraryKinds.h"
#include "engine/core/LayerMask.h"
#include "input_camera/CameraTargetGroupFocus.h"
#include "input_camera/InputCameraTypes.h"
#include "ui/IHudEntity.h"
#include "world/doubles/PlayerServiceDouble.h"

namespace game::character_test {
namespace {

using engine::GameObject;
using K = ItemKind;

class FakeController : public doubles::PlayerControllerDouble {
 public:
  void SetWeaponType(int type) override { weaponTypes.push_back(type); }
  bool IsInputEnabled() const override { return inputEnabled; }
  // Keeps one handler: a later subscription overwrites the earlier one, and the returned id is a
  // constant. An empty stateChanged therefore means that nobody has subscribed, which the
  // trajectory test relies on.
  int AddStateChanged(std::function<void(int)> h) override {
    stateChanged = std::move(h);
    return 1;
  }
  std::vector<int> weaponTypes;
  bool inputEnabled = true;
  std::function<void(int)> stateChanged;
};

// Stands for the store: using a primary weapon takes it out and puts the starter in its place,
// reporting both as the store does.
class FakeItems : public doubles::PlayerServiceDouble {
 public:
  // Calls back into combat before returning, so combat's HandleMessage is re-entered while the
  // shot or the Added message that spent the weapon is still being handled. Removed goes out
  // before Added, so the starter is the last weapon combat hears of. Its amount of -1 means
  // endless. A grenade, or a call while combat is null, is only recorded.
  std::optional<InventorySlotModel> UseItem(ItemKind kind, const IHudEntity*) override {
    used.push_back(kind);
    if (combat && kind != K::Grenade) {
      combat->HandleMessage(InventoryChange{InventoryChangeOp::Removed, kind, nullptr});
      combat->HandleMessage(InventoryChange{InventoryChangeOp::Added, K::StarterPrimary, std::make_shared<ItemAmount>(-1)});
    }
    return std::nullopt;
  }
  bool CanThrow() override { return canThrow; }
  // One static instance serves the whole test program, because the service locator is given a
  // plain static function as its source. Its contents outlive a test, so SetUp must reset it.
  static FakeItems& It() {
    static FakeItems items;
    return items;
  }
  static PlayerService* Get() { return &It(); }
  std::vector<ItemKind> used;
  // Not owned. It points at the combat component of the player built last and has to be set before
  // anything can run a weapon dry, otherwise no replacement is reported.
  IPlayerCombat* combat = nullptr;
  bool canThrow = false;
};

class RecordingLibrary : public InteractionTextLibrary {
 public:
  void Show(int id) override { lines.push_back(id); }
  void Show(int id, const std::string&) override { lines.push_back(id); }
  std::vector<int> lines;
};

class FakeHub : public EventsMonitorHub {
 public:
  void Initialize(const ServiceArgs&) override {}
  engine::Event<const std::string&>& LineShown() override { return shown; }
  // Answers for the interaction text library alone; a request for another kind of library gets
  // nullptr.
  TextLibrary* GetLibrary(std::type_index kind) override {
    return kind == std::type_index(typeid(InteractionTextLibrary)) ? &library : nullptr;
  }
  static FakeHub& It() {
    static FakeHub hub;
    return hub;
  }
  static EventsMonitorHub* Get() { return &It(); }
  engine::Event<const std::string&> shown;
  RecordingLibrary library;
};

// Event listener that sorts raised values by payload type. The fixture reads attack kinds from
// ints and throw availability from bools; raises without a value or with a float are dropped.
class BoolListener : public IGameEventListener {
 public:
  void OnEventRaised() override {}
  void OnEventRaised(float) override {}
  void OnEventRaised(int v) override { ints.push_back(v); }
  void OnEventRaised(bool v) override { bools.push_back(v); }
  std::vector<int> ints;
  std::vector<bool> bools;
};

class PlayerCombatTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    // The component types are registered before the scene is loaded, since the JSON below refers
    // to components by type name.
    RegisterCoreTypes();
    RegisterCameraTypes();
    engine::TypeRegistry::Register<PlayerCombat>("PlayerCombat");
    world.UseTempAssets();
    world.WriteAsset("prefabs/Bullet.prefab", R"({"objects": [{"id": 1, "name": "Bullet", "components": [
      {"id": 2, "type": "SphereCollider", "fields": {"radius": 0.05}},
      {"id": 3, "type": "Rigidbody", "fields": {"useGravity": false}},
      {"id": 4, "type": "DistanceLimitedProjectile"}]}]})");
    // Maps the guid that BuildPlayer puts into each weapon's projectilePrefab to the bullet prefab
    // written above; the two strings must stay equal.
    world.WriteAsset("addressables.json", R"({"entries": {"bullet-guid": "prefabs/Bullet.prefab"}})");
    // The camera group starts with two members: the first follows Anchor, the second has a weight
    // but no target and is left free for the focus that the camera test watches.
    world.LoadScene(R"({"objects": [
      {"id": 1, "name": "CameraTarget", "components": [{"id": 2, "type": "CinemachineTargetGroup",
        "fields": {"m_Targets": [{"target": {"ref": 5}, "weight": 1}, {"weight": 1}]}}]},
      {"id": 3, "name": "Manager", "components": [{"id": 4, "type": "GameManager", "fields": {"cameraTarget": {"ref": 1}}}]},
      {"id": 5, "name": "Anchor"}]})");
    // Replacing the whole object also drops the combat pointer of the previous test's player. It
    // has to come before BuildPlayer, which sets that pointer anew.
    FakeItems::It() = FakeItems{};
    FakeHub::It().library.lines.clear();
    ServiceLocator<PlayerService>::SetSource(&FakeItems::Get);
    ServiceLocator<EventsMonitorHub>::SetSource(&FakeHub::Get);
    BuildPlayer();
  }
  void TearDown() override {
    ServiceLocator<PlayerService>::SetSource(nullptr);
    ServiceLocator<EventsMonitorHub>::SetSource(nullptr);
    CharacterTest::TearDown();
  }

  // Spawns a complete player and points the fixture's members at it. SetUp has already built one,
  // so a test that calls this again has two players in the world, and its checks apply to the
  // newer one.
  void BuildPlayer(bool withTrajectory = true, bool withDetector = false) {
    player = world.Spawn("Player");
    player->set_layer(engine::LayerMask::NameToLayer("Player"));
    // The weapons are parented before IdLookup is added, so all three models are in place when the
    // lookup reads its children. Each id gets its own numbers so that a mix-up shows: id 0 has
    // damage 3-7 and range 10, id 2 has damage 5-9 and range 12.
    for (int id = 0; id < 3; ++id) {
      GameObject* model = world.Spawn("Weapon" + std::to_string(id));
      model->transform()->SetParent(player->transform());
      auto* w = model->AddComponent<WeaponModel>();
      w->id = id;
      auto* shot = engine::ScriptableObject::CreateInstance<AttackDefinitionVariant>();
      shot->projectilePrefab = engine::AssetReference("bullet-guid");
      shot->PoolSize = 4;
      // At 20 units per second a bullet covers its maximum distance of 1 unit in 0.05 s, well
      // inside the 0.2 s that Shoot waits, so a pool of 4 is enough for the tests' bursts.
      shot->ProjectileSpeed = 20.f;
      shot->MaxDistance = 1.f;
      shot->MinDamage = 3.f + float(id);
      shot->MaxDamage = 7.f + float(id);
      shot->AttackRange = 10.f + float(id);
      w->attack = shot;
    }
    lookup = player->AddComponent<IdLookup>();
    if (withDetector) player->AddComponent<TargetDetector>();
    Vitals(player, Stats(100.f, 5.f));
    controller = player->AddComponent<FakeController>();
    if (withTrajectory) player->AddComponent<ThrowTrajectory>();
    player->AddComponent<CooldownComponent>();
    combat = player->AddComponent<PlayerCombat>();
    // Both events get their listener before the frame below runs Start, so that nothing raised
    // from there on is missed.
    combat->attackKindSelected = engine::ScriptableObject::CreateInstance<GameEvent>();
    combat->attackKindSelected->RegisterListener(&kinds);
    combat->throwAvailability = engine::ScriptableObject::CreateInstance<GameEvent>();
    combat->throwAvailability->RegisterListener(&throwable);
    FakeItems::It().combat = combat;
    world.Frames(1);  // Start, and the pools' first fill
  }
  // Reports a new item as the store would, with an amount of its own, then runs a frame so the new
  // weapon's pool can fill. Pass -1 shots for a weapon that does not run out. A test that wants to
  // watch the count must send the message itself and keep the pointer.
  void Put(ItemKind kind, int shots) {
    combat->HandleMessage(InventoryChange{InventoryChangeOp::Added, kind, std::make_shared<ItemAmount>(shots)});
    world.Frames(1);
  }
  // Shots 0.2 s apart: the pool's bullets are back by then.
  void Shoot() {
    world.Seconds(0.2f);
    combat->FireSingleShot();
  }

  GameObject* player = nullptr;
  IdLookup* lookup = nullptr;
  FakeController* controller = nullptr;
  PlayerCombat* combat = nullptr;
  // GoogleTest constructs a new fixture for every test, so these lists start empty, unlike those
  // of the static fakes.
  BoolListener kinds, throwable;
};

TEST_F(PlayerCombatTest, WeaponKindsEquipTheirAttackKindsAndOnlyTheSpentOnesRunOut) {
  struct Case {
    ItemKind kind;
    int attackKind;
    bool runsOut;
  };
  for (const Case& c : {Case{K::StarterPrimary, 0, false}, Case{K::UpgradePrimary, 1, true},
                        Case{K::LockedPrimary, 2, true}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // All rounds share one player, and the swap back to the starter at the end of a counted round
    // leaves a use and an extra kind 0 behind.
    FakeItems::It().used.clear();
    kinds.ints.clear();
    int handled = 0;
    const int id = combat->AddCommandHandled([&] { ++handled; });
    Put(c.kind, c.runsOut ? 5 : -1);
    EXPECT_EQ(combat->attackKind(), c.attackKind);
    EXPECT_EQ(controller->weaponTypes.back(), c.attackKind);
    // Checked before any shot, because running dry equips the starter and raises kind 0 as well.
    EXPECT_EQ(kinds.ints, std::vector<int>{c.attackKind});
    EXPECT_EQ(handled, 1);
    ASSERT_NE(combat->CurrentAttackBehaviour(), nullptr);
    EXPECT_EQ(combat->CurrentAttackBehaviour()->provider(), lookup->Find(c.attackKind));
    EXPECT_EQ(combat->CurrentAttackBehaviour()->DamageText(),
              std::to_string(3 + c.attackKind) + "-" + std::to_string(7 + c.attackKind));
    EXPECT_EQ(combat->CurrentAttackBehaviour()->AttackRange(), 10.f + float(c.attackKind));
    // Run the weapon dry: only the counted kinds are put away.
    for (int i = 0; i < 5; ++i) Shoot();
    // The fifth shot takes a counted weapon from 1 to 0, which triggers exactly one use. The
    // starter's -1 is no count, so its list stays empty.
    EXPECT_EQ(FakeItems::It().used, c.runsOut ? std::vector<ItemKind>{c.kind} : std::vector<ItemKind>{});
    EXPECT_EQ(combat->attackKind(), 0);
    // The handler refers to this round's local counter, so it must be gone before the round ends.
    combat->RemoveCommandHandled(id);
  }
}

TEST_F(PlayerCombatTest, ASpentWeaponIsPutAwayOnceAndTheStarterTakesItsPlace) {
  // With no shot left it goes at once, when its ammunition is set.
  Put(K::UpgradePrimary, 0);
  // The whole exchange happens inside the Added message: combat sees 0 shots and uses the item,
  // and the store answers with the removal, which shows the text line, and then with the starter.
  EXPECT_EQ(FakeItems::It().used, std::vector<ItemKind>{K::UpgradePrimary});
  EXPECT_EQ(combat->attackKind(), 0);
  EXPECT_EQ(combat->CurrentAttackBehaviour()->ammo()->max, -1);
  EXPECT_EQ(FakeHub::It().library.lines, std::vector<int>{PlayerCombat::kRemovedUpgradeLine});

  // With 3 it goes right after the third shot; the starter is equipped in its place.
  FakeItems::It().used.clear();
  // Kept by the test so it can follow the count that combat lowers: 3, then 1 after two shots,
  // then 0 after the third.
  auto amount = std::make_shared<ItemAmount>(3);
  combat->HandleMessage(InventoryChange{InventoryChangeOp::Added, K::UpgradePrimary, amount});
  Shoot();
  Shoot();
  EXPECT_TRUE(FakeItems::It().used.empty());
  EXPECT_EQ(amount->max, 1);  // counted on the slot's own amount
  Shoot();
  EXPECT_EQ(amount->max, 0);
  EXPECT_EQ(FakeItems::It().used, std::vector<ItemKind>{K::UpgradePrimary});
  EXPECT_EQ(combat->attackKind(), 0);
  for (int i = 0; i < 5; ++i) Shoot();  // the starter never runs out
  EXPECT_EQ(FakeItems::It().used.size(), 1u);
  // Shots fired with the starter leave the spent weapon's amount alone; it stays at 0 and does not
  // go negative.
  EXPECT_EQ(amount->max, 0);
}

TEST_F(PlayerCombatTest, RemovalsShowLine19OnlyForKind2AndAdditionsWithoutAmountChangeNothing) {
  Put(K::LockedPrimary, 4);
  // Comparing this pointer later shows whether the weapon was rebuilt, which the attack kind alone
  // would not reveal.
  WeaponShotSpawner* before = combat->CurrentAttackBehaviour();
  std::vector<ItemKind> removed;
  combat->SetItemRemovedCallback([&](const InventoryChange& c) { removed.push_back(c.kind); });
  for (ItemKind k : {K::StarterPrimary, K::LockedPrimary, K::UpgradePrimary, K::Key})
    combat->HandleMessage(InventoryChange{InventoryChangeOp::Removed, k, nullptr});
  // The callback hears of all four removals in order, while the text line appears for
  // UpgradePrimary alone. A removal does not swap the weapon by itself; that takes an Added
  // message with an amount.
  EXPECT_EQ(removed, (std::vector<ItemKind>{K::StarterPrimary, K::LockedPrimary, K::UpgradePrimary, K::Key}));
  EXPECT_EQ(FakeHub::It().library.lines, std::vector<int>{PlayerCombat::kRemovedUpgradeLine});
  EXPECT_EQ(combat->CurrentAttackBehaviour(), before);

  // A friend's starter weapon (no amount) leaves the player's weapon alone; so do other kinds.
  combat->HandleMessage(InventoryChange{InventoryChangeOp::Added, K::StarterPrimary, nullptr});
  // An amount is not enough either: the kind must be one of the weapon kinds.
  combat->HandleMessage(InventoryChange{InventoryChangeOp::Added, K::Key, std::make_shared<ItemAmount>(1)});
  EXPECT_EQ(combat->CurrentAttackBehaviour(), before);
  EXPECT_EQ(combat->attackKind(), 2);
}

TEST_F(PlayerCombatTest, ARebuiltWeaponReleasesThePoolOfTheOneItReplaces) {
  Put(K::StarterPrimary, -1);
  // Fetched before the swap, since afterwards CurrentAttackBehaviour returns the new weapon with
  // its own pool.
  AddressablePool<ProjectileMover>* pool = combat->CurrentAttackBehaviour()->pool();
  ASSERT_NE(pool, nullptr);
  EXPECT_FALSE(pool->released());
  Put(K::UpgradePrimary, 5);
  EXPECT_TRUE(pool->released());
}

TEST_F(PlayerCombatTest, ATargetInReachIsTakenOnlyWhileInputIsEnabled) {
  Put(K::StarterPrimary, -1);
  GameObject* monster = world.Spawn("Monster");
  // The same monster is offered twice and only the input flag differs, so the flag alone decides
  // the outcome.
  controller->inputEnabled = false;
  combat->OnTargetInReach(monster);
  EXPECT_EQ(combat->target(), nullptr);
  controller->inputEnabled = true;
  combat->OnTargetInReach(monster);
  EXPECT_EQ(combat->target(), monster);
}

TEST_F(PlayerCombatTest, TheCameraLetsGoAtTheFirstScan15SecondsAfterTheLastSighting) {
  CameraTargetGroupFocus* focus = GameManager::Instance()->cameraFocus();
  ASSERT_NE(focus, nullptr);
  GameObject* boss = world.Spawn("Boss");
  boss->set_tag(std::string(TagHelper::kTagB));  // takes the slot at once, without a fade
  std::vector<GameObject*> acquired;
  const HubToken token = GameEvents::PlayerTargetAcquired.Add([&](GameObject* g) { acquired.push_back(g); });
  combat->OnTargetNotInReach(boss);
  EXPECT_EQ(acquired, std::vector<GameObject*>{boss});
  EXPECT_EQ(focus->GetTarget(CameraTargetGroupFocus::kFocusSlot), boss->transform());
  // Counted from the first sighting, the scans without a target come at 1.0, 2.0 and 2.55 s, with
  // a new sighting at 1.0 s. The focus still holds at 2.0 s, only 1.0 s after the latest sighting,
  // and lets go at 2.55 s, after 1.55 s. Without the restart it would already be fading at 2.0 s.
  world.Seconds(1.f);
  combat->OnTargetNotInReach(nullptr);
  EXPECT_FALSE(focus->fading());
  combat->OnTargetNotInReach(boss);  // seen again: the time starts anew
  world.Seconds(1.f);
  combat->OnTargetNotInReach(nullptr);
  EXPECT_FALSE(focus->fading());
  world.Seconds(0.55f);
  combat->OnTargetNotInReach(nullptr);
  EXPECT_TRUE(focus->fading());  // the fade-out of slot 1 is under way
  // The handler refers to a local vector, while the event belongs to GameEvents and outlives this
  // test.
  GameEvents::PlayerTargetAcquired.Remove(token);
}

TEST_F(PlayerCombatTest, ThrowAvailabilityIsRaisedAtTheDispatchersNextDrain) {
  FakeItems::It().canThrow = true;
  combat->HandleMessage(InventoryChange{InventoryChangeOp::Added, K::Grenade, std::make_shared<ItemAmount>(1)});
  combat->HandleMessage(InventoryChange{InventoryChangeOp::Added, K::Key, std::make_shared<ItemAmount>(1)});
  EXPECT_TRUE(throwable.bools.empty());  // never inside the change
  MainThreadDispatcher::Drain();
  // Two changes went in, yet one value came out: the key adds no raise of its own.
  EXPECT_EQ(throwable.bools, std::vector<bool>{true});
  FakeItems::It().canThrow = false;
  combat->HandleMessage(InventoryChange{InventoryChangeOp::Removed, K::Grenade, nullptr});
  EXPECT_EQ(throwable.bools.size(), 1u);
  MainThreadDispatcher::Drain();
  EXPECT_EQ(throwable.bools, (std::vector<bool>{true, false}));
}

TEST_F(PlayerCombatTest, WithoutAThrowTrajectoryNothingIsSubscribedAndNoScanRuns) {
  // Replaces the fixture's player with one that lacks the trajectory. The checks below read the
  // new controller and combat, not those made in SetUp.
  BuildPlayer(false);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "PlayerCombat.Start: the player has no ThrowTrajectory"));
  EXPECT_FALSE(controller->stateChanged);
  EXPECT_FALSE(combat->IsInvoking("ScanTargets"));
}

TEST_F(PlayerCombatTest, TheStateNumberSelectsTheWeaponsMuzzle) {
  Put(K::StarterPrimary, -1);
  ASSERT_TRUE(controller->stateChanged);
  // Plays the part of the controller reporting state 2; combat passes the number on as the muzzle
  // index.
  controller->stateChanged(2);
  EXPECT_EQ(combat->CurrentAttackBehaviour()->muzzleIndex(), 2);
  int done = 0;
  combat->SetAttackDone([&] { ++done; });
  // Five shots are loaded and two are fired, so no swap to the starter interferes with the
  // callback count.
  Put(K::UpgradePrimary, 5);  // the callback goes to the new weapon too
  Shoot();
  EXPECT_EQ(done, 1);
  combat->ClearAttackDone();
  Shoot();
  EXPECT_EQ(done, 1);
}

TEST_F(PlayerCombatTest, TheScanShootsAMonsterInReachWithPooledBulletsThatDamageIt) {
  // The detector lets combat find the monster by itself; this test does not call OnTargetInReach
  // or FireSingleShot.
  BuildPlayer(true, true);
  Put(K::StarterPrimary, -1);
  GameObject* monster = world.Spawn("Monster");
  monster->set_layer(engine::LayerMask::NameToLayer("Enemy"));
  monster->transform()->set_position(engine::Vector3(0.f, 0.f, 5.f));
  monster->AddComponent<engine::CapsuleCollider>();
  LevelledVitals* health = Vitals(monster, Stats(100.f));
  monster->AddComponent<HealthDamageReceiver>();
  auto* registry = dynamic_cast<TargetRegistryService*>(GameServices::Get(GameServiceId::TargetRegistry));
  registry->Register(monster, monster->AddComponent<doubles::CombatantDouble>());
  for (WeaponModel* w : player->GetComponentsInChildren<WeaponModel>()) {
    w->transform()->set_localPosition(engine::Vector3(0.f, 0.f, 0.7f));
    // AttackAsset hands out a const pointer, so the cast is needed to edit the asset made in
    // BuildPlayer. The monster stands 5 units away, inside the starter's range of 10 but beyond
    // the bullets' original reach of 1.
    const_cast<AttackDefinitionVariant*>(w->AttackAsset())->MaxDistance = 20.f;
  }
  Put(K::StarterPrimary, -1);  // the bullets' new reach
  // Leaves time for a scan and for the flight, about 0.25 s for 5 units at speed 20. The number of
  // hits is not fixed, so only a loss of health is checked.
  world.Seconds(1.5f);
  EXPECT_EQ(combat->target(), monster);
  EXPECT_LT(health->CurrentHealth(), 100.f);
}

TEST_F(PlayerCombatTest, TheWeaponLookupSelectsTheFirstModelWithTheIdInChildOrder) {
  GameObject* holder = world.Spawn("Holder");
  auto model = [&](const char* name, int id, bool active = true) {
    GameObject* go = world.Spawn(name);
    go->transform()->SetParent(holder->transform());
    go->AddComponent<WeaponModel>()->id = id;
    go->SetActive(active);
    return go->GetComponent<WeaponModel>();
  };
  // The inactive model comes first and shares id 1, so a lookup that counted inactive children
  // would return it instead of First.
  WeaponModel* hidden = model("Hidden", 1, false);
  WeaponModel* first = model("First", 1);
  model("Second", 1);
  WeaponModel* zero = model("Zero", 0);
  auto* l = holder->AddComponent<IdLookup>();
  // First, Second and Zero are counted: a duplicate id still adds to the size, though Select can
  // reach only the first of them.
  EXPECT_EQ(l->size(), 3u);  // active children only
  EXPECT_EQ(l->Current(), nullptr);
  EXPECT_EQ(l->Select(1), first);
  EXPECT_NE(l->Select(1), hidden);
  // Find only looks: Current still returns First afterwards. Select changes it, and an unknown id
  // such as 3 clears the selection instead of keeping the old one.
  EXPECT_EQ(l->Find(0), zero);
  EXPECT_EQ(l->Current(), first);
  EXPECT_EQ(l->Select(3), nullptr);
  EXPECT_EQ(l->Current(), nullptr);
}

}  // namespace
}  // namespace game::character_test
