// The mine skill and its lure: the hold of 1.5 s plants nothing, one of just over 2 s plants one mine
// and uses one grenade; a lured corpse takes no second mine; the lure draws the living chasers and
// lets them go home when a body of the mine asset explodes, which removes the corpse.
#include <gtest/gtest.h>

#include <vector>

#include "characters/ai/ChasingRangedMonster.h"
#include "characters/ai/MonsterLureZone.h"
#include "characters/combat/MinePlanter.h"
#include "characters/combat/TargetDetector.h"
#include "characters/tests/grenade_fixture.h"
#include "characters/tests/monster_fixture.h"
#include "core/MainThreadDispatcher.h"
#include "core/ServiceLocator.h"
#include "world/doubles/PlayerServiceDouble.h"

namespace game::character_test {
namespace {

using engine::GameObject;
using engine::Vector3;

class GrenadeBag : public doubles::PlayerServiceDouble {
 public:
  bool HasItem(ItemKind kind, const IHudEntity*) override { return kind == ItemKind::Grenade && grenades > 0; }
  // Each kind is logged but only grenades are counted down, so a wrong kind shows up in the log
  // while the stock stays the same.
  std::optional<InventorySlotModel> UseItem(ItemKind kind, const IHudEntity*) override {
    used.push_back(kind);
    if (kind == ItemKind::Grenade) --grenades;
    return std::nullopt;
  }
  static GrenadeBag& It() {
    static GrenadeBag bag;
    return bag;
  }
  static PlayerService* Get() { return &It(); }
  int grenades = 3;
  std::vector<ItemKind> used;
};

class MineTest : public MonsterTest {
 protected:
  void SetUp() override {
    MonsterTest::SetUp();
    RegisterCameraTypes();
    RegisterAudioTypes();
    MainThreadDispatcher::EnsureCreated();
    world.WriteAsset("prefabs/Grenade.prefab", kGrenadePrefab);
    world.WriteAsset("prefabs/Marker.prefab", R"({"objects": [{"id": 1, "name": "Marker"}]})");
    world.WriteAsset("prefabs/Scorch.prefab",
                     R"({"objects": [{"id": 1, "name": "Scorch", "components": [{"id": 2, "type": "MeshRenderer"}]}]})");
    // The key must equal the one given to the AssetReference below, since that is how the attack
    // asset finds its body prefab.
    world.WriteAsset("addressables.json", R"({"entries": {"grenade-body": "prefabs/Grenade.prefab"}})");
    // The bag outlives each test, so it is overwritten here to start again with 3 grenades and an
    // empty log.
    GrenadeBag::It() = GrenadeBag{};
    ServiceLocator<PlayerService>::SetSource(&GrenadeBag::Get);
    player = world.Spawn("Player");
    player->set_layer(engine::LayerMask::NameToLayer("Player"));
    Vitals(player, Stats(100.f));
    asset = engine::ScriptableObject::CreateInstance<ProjectileAttackDefinition>();
    asset->bodyPrefab = engine::AssetReference("grenade-body");
    // Two bodies are enough for one throw and one mine. Tests reach them by index in the order
    // they are taken: slot 0 first, then slot 1.
    asset->PoolSize = 2;
    asset->Initialize();
    world.Frames(1);
    planter.Init(player, asset, engine::LayerMask::NameToLayer("Projectile"), engine::LayerMask::GetMask("Enemy"));
    planter.Enable(12.f);
    // The listener is added after Init and Enable, so a state reported by either would not be in
    // the list, and the expected sequences begin with the first selection.
    planter.StateChanged.Add([this](int s) { states.push_back(s); });
  }
  void TearDown() override {
    // The source is static and would otherwise still point to the bag after this test.
    ServiceLocator<PlayerService>::SetSource(nullptr);
    MonsterTest::TearDown();
  }

  // A corpse on the plant layer with its lure, a collider and a body.
  MonsterLureZone* Corpse(const Vector3& at) {
    GameObject* go = world.Spawn("Corpse");
    go->set_layer(engine::LayerMask::NameToLayer("Dead"));
    go->transform()->set_position(at);
    go->AddComponent<engine::BoxCollider>()->set_size({1.f, 1.f, 2.f});
    // Kinematic, so that gravity does not move the corpse while the seconds run and the mine is
    // planted where the test placed it.
    go->AddComponent<engine::Rigidbody>()->set_isKinematic(true);
    return go->AddComponent<MonsterLureZone>();
  }
  ChasingRangedMonster* Chaser(const std::string& name, const Vector3& at) {
    // Prepare returns an inactive object, so the position, the detector and followEnabled are all
    // set before SetActive wakes the components together.
    Monster m = Prepare(name, /*withAnimator=*/false);
    m.go->transform()->set_position(at);
    m.go->AddComponent<TargetDetector>();
    auto* chaser = m.go->AddComponent<ChasingRangedMonster>();
    m.follow->followEnabled = true;
    m.go->SetActive(true);
    world.Frames(1);
    return chaser;
  }
  void Hold(float seconds) {
    // This only starts the hold and lets time pass. It never releases it, so a test that wants a
    // release has to call CancelHold or Deselect itself.
    planter.StartHold([this](bool on) { progress.push_back(on); });
    world.Seconds(seconds);
  }

  GameObject* player = nullptr;
  ProjectileAttackDefinition* asset = nullptr;
  MinePlanter planter;
  std::vector<int> states;
  std::vector<bool> progress;
};

TEST_F(MineTest, AHoldReleasedAfterOneAndAHalfSecondsPlantsNothing) {
  MonsterLureZone* corpse = Corpse({0.f, 0.f, 3.f});
  ASSERT_TRUE(planter.TrySelect(corpse->gameObject()));
  Hold(1.5f);
  planter.CancelHold();
  // Together with the hold this makes 2.5 s, past the limit of 2 s, so a timer that kept running
  // after the release would plant here and fail the test.
  world.Seconds(1.f);
  // Selecting reports 1 and starting the hold reports 2. The release adds no state, and no false
  // reaches the progress callback; that comes only with a finished hold, as the next test shows.
  EXPECT_EQ(states, (std::vector<int>{1, 2}));
  EXPECT_EQ(progress, std::vector<bool>{true});
  EXPECT_TRUE(GrenadeBag::It().used.empty());
  EXPECT_FALSE(corpse->active());
  EXPECT_FALSE(asset->pool()->ItemAt(0)->gameObject()->activeSelf());
}

TEST_F(MineTest, AHoldOfJustOverTwoSecondsPlantsOneMineAndUsesOneGrenade) {
  MonsterLureZone* corpse = Corpse({0.f, 0.f, 3.f});
  ASSERT_TRUE(planter.TrySelect(corpse->gameObject()));
  Hold(2.f);
  EXPECT_TRUE(GrenadeBag::It().used.empty());  // not yet over 2 s
  // 2.0 s is not enough because the limit must be exceeded; 2.1 s is. The planting then reports
  // state 3 and sends false to the progress callback.
  world.Seconds(0.1f);
  EXPECT_EQ(states, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(progress, (std::vector<bool>{true, false}));
  EXPECT_EQ(GrenadeBag::It().used, std::vector<ItemKind>{ItemKind::Grenade});
  EXPECT_TRUE(corpse->active());
  GrenadeExplosive* mine = asset->pool()->ItemAt(0);
  ASSERT_TRUE(mine->gameObject()->activeSelf());
  EXPECT_TRUE(mine->showMarker());
  EXPECT_EQ(mine->marker()->transform()->position(), corpse->GetComponent<engine::Collider>()->bounds().center());
  // The hold was never released, and 2.1 + 3 = 5.1 s would be long enough for a second planting if
  // the timer started over.
  world.Seconds(3.f);
  EXPECT_EQ(GrenadeBag::It().used.size(), 1u);  // one mine only
}

TEST_F(MineTest, ALuredCorpseTakesNoSecondMineAndOnlyPlantLayerCorpsesAreSelected) {
  MonsterLureZone* corpse = Corpse({0.f, 0.f, 3.f});
  ASSERT_TRUE(planter.TrySelect(corpse->gameObject()));
  Hold(2.2f);
  ASSERT_TRUE(corpse->active());
  EXPECT_FALSE(planter.TrySelect(corpse->gameObject()));
  // A refused selection also leaves no host behind, so the hold that follows has nothing to work
  // on even though it runs for 2.5 s.
  EXPECT_EQ(planter.host(), nullptr);
  planter.StartHold([](bool) {});
  world.Seconds(2.5f);
  EXPECT_EQ(GrenadeBag::It().used.size(), 1u);

  GameObject* living = world.Spawn("Living");
  // It carries a lure as a corpse does but is on the Enemy layer, and the selection must refuse
  // it.
  living->set_layer(engine::LayerMask::NameToLayer("Enemy"));
  living->AddComponent<MonsterLureZone>();
  EXPECT_FALSE(planter.TrySelect(living));
  GrenadeBag::It().grenades = 0;  // nothing to plant with
  // A fresh corpse that would be accepted with grenades in the bag, so the empty bag is what makes
  // the selection fail.
  EXPECT_FALSE(planter.TrySelect(Corpse({5.f, 0.f, 0.f})->gameObject()));
}

TEST_F(MineTest, LeavingTheCorpseEndsTheHoldAndTheSelection) {
  MonsterLureZone* corpse = Corpse({0.f, 0.f, 3.f});
  ASSERT_TRUE(planter.TrySelect(corpse->gameObject()));
  Hold(1.f);
  planter.Deselect();
  // 1 s before leaving and 2 s after make 3 s, so a hold that survived Deselect would plant. The
  // list ends in a single 0, which shows that the later StartHold without a selection reported
  // nothing.
  world.Seconds(2.f);
  planter.StartHold([](bool) {});  // no selection: ignored
  world.Seconds(2.5f);
  EXPECT_EQ(states, (std::vector<int>{1, 2, 0}));
  EXPECT_TRUE(GrenadeBag::It().used.empty());
  EXPECT_FALSE(corpse->active());
}

TEST_F(MineTest, TheLureTakesTheTwoLivingChasersAndItsExplosionSendsThemHomeAndRemovesTheCorpse) {
  MonsterLureZone* corpse = Corpse({0.f, 0.f, 0.f});
  ChasingRangedMonster* a = Chaser("A", {3.f, 0.f, 0.f});
  ChasingRangedMonster* b = Chaser("B", {0.f, 0.f, 4.f});
  ChasingRangedMonster* dead = Chaser("Dead", {-3.f, 0.f, 0.f});
  // This one stands 3 units away, as near as the first chaser, so only being dead can keep it out.
  // The last one is alive but 30 units away, so distance keeps it out.
  dead->followController->isDead = true;
  ChasingRangedMonster* away = Chaser("Away", {30.f, 0.f, 0.f});
  ASSERT_TRUE(planter.TrySelect(corpse->gameObject()));
  Hold(2.2f);
  ASSERT_EQ(corpse->lured().size(), 2u);
  for (ChasingRangedMonster* m : {a, b}) {
    EXPECT_TRUE(m->targetLocked);
    EXPECT_EQ(m->chaseTarget.get(), corpse->transform());
    m->OnTargetNotInReach(player);  // locked: a sighting changes nothing
    EXPECT_EQ(m->chaseTarget.get(), corpse->transform());
  }
  EXPECT_FALSE(dead->targetLocked);
  EXPECT_FALSE(away->targetLocked);

  // A Ref tests false once its object is destroyed, which a raw pointer could not tell, so it is
  // taken before the explosion.
  engine::Ref<GameObject> corpseObject = corpse->gameObject();
  // About 0.2 s of the fuse has already run at the end of the 2.2 s hold, so waiting the full fuse
  // is enough. The extra frame lets the removal of the corpse finish.
  world.Seconds(ProjectileAttackDefinition::kFuseSeconds);
  world.Frames(1);
  EXPECT_FALSE(corpseObject);
  for (ChasingRangedMonster* m : {a, b}) {
    EXPECT_FALSE(m->targetLocked);
    EXPECT_EQ(m->chaseTarget.get(), nullptr);
    EXPECT_EQ(m->GetComponent<PathfindingMover>()->destination()->target.get(), m->followController->startMarker());
  }
  EXPECT_EQ(planter.waitingLures(), 0);
}

TEST_F(MineTest, AChaserWithTwoCollidersInTheLureIsLuredOnce) {
  MonsterLureZone* corpse = Corpse({0.f, 0.f, 0.f});
  ChasingRangedMonster* a = Chaser("A", {3.f, 0.f, 0.f});
  // Prepare already added a capsule, so the lure now meets two colliders that belong to the same
  // monster and must list it once.
  a->gameObject()->AddComponent<engine::SphereCollider>();
  ASSERT_TRUE(planter.TrySelect(corpse->gameObject()));
  Hold(2.2f);
  EXPECT_EQ(corpse->lured().size(), 1u);
  EXPECT_TRUE(a->targetLocked);
}

TEST_F(MineTest, AnyBodyOfTheMineAssetThatExplodesFirstEndsTheLure) {
  MonsterLureZone* corpse = Corpse({0.f, 0.f, 0.f});
  // The throw takes slot 0 of the pool, which leaves slot 1 for the mine looked up below.
  ASSERT_TRUE(asset->FireFromMuzzle(player, player->transform(), Vector3(0.f, 0.f, 1.f), 0));  // thrown first
  world.Seconds(1.f);
  ASSERT_TRUE(planter.TrySelect(corpse->gameObject()));
  Hold(2.2f);
  engine::Ref<GameObject> corpseObject = corpse->gameObject();
  GrenadeExplosive* mine = asset->pool()->ItemAt(1);
  // The throw is now 1 + 2.2 + 3 = 6.2 s old and the mine about 3.2 s, so only the throw has gone
  // off. After 3 s more the mine is about 6.2 s old and has gone off too. A fuse outside that
  // range would break this test.
  world.Seconds(3.f);  // the throw's fuse ends first
  world.Frames(1);
  EXPECT_FALSE(corpseObject);
  EXPECT_TRUE(mine->gameObject()->activeSelf());  // the mine still lies there
  world.Seconds(3.f);
  EXPECT_FALSE(mine->gameObject()->activeSelf());
}

}  // namespace
}  // namespace game::character_test
