// The level's inventory component: its service, and the inventory carried from one level to the
// next through the real save store, with and without re-created members.
#include <gtest/gtest.h>

#include "characters/CharacterTypes.h"
#include "characters/npc/NpcFriendCombat.h"
#include "characters/npc/NpcFriendController.h"
#include "core/CoreTypes.h"
#include "engine/behavior/BehaviorTree.h"
#include "core/GameManager.h"
#include "core/ServiceLocator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Task.h"
#include "engine/core/Transform.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/PrefsStore.h"
#include "persistence/SaveGameStore.h"
#include "world/items/InventoryComponent.h"
#include "world/items/NoOwner.h"
#include "world/items/PrefabGridSpawner.h"
#include "world/tests/inventory_test_support.h"

namespace game {
namespace {

using testing::FakeContainerView;
using testing::FakeOwner;
using K = ItemKind;

// A member as a level's prefab carries it.
class MemberComponent : public engine::MonoBehaviour, public testing::FakeMember {
 public:
  // The store knows its owners only through an interface; deriving from both bases lets a test
  // cast such an owner back to this class and read its transform.
  MemberComponent() : testing::FakeMember("Friend") {}
};

// Supplies the views in row order: index 0 is the player's row with three slots, 1 and 2 are
// member rows with two slots each. The tests index containers() by this order. The pointers refer
// to the fields below, so they hold only while this object lives.
class Views : public IItemContainerViewSource {
 public:
  Views() : player(true, 3), first(false, 2), second(false, 2) {}
  std::vector<IItemContainerView*> ContainerViews() override { return {&player, &first, &second}; }
  FakeContainerView player, first, second;
};

class InventoryComponentTest : public ::testing::Test {
 protected:
  // Everything the component looks up is in place before a test adds it, because its store is
  // built when it wakes.
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    saveStore = std::make_unique<SaveGameStore>(Singleton<PrefsStore, ISaveStore>::Instance());
    saveStore->Load();
    provider_ = saveStore.get();
    // The lambda captures nothing and reads provider_ on each call, so CommitLevel can swap the
    // save store behind it without registering the lookup again.
    InventoryComponent::SetSaveProviderLookup([]() -> ISaveGameProvider* { return provider_; });
    views_ = &views;
    ServiceLocator<IItemContainerViewSource>::SetSource([]() -> IItemContainerViewSource* { return views_; });
  }
  // Both lookups lead to objects owned by this fixture, so they are withdrawn before the fixture
  // is destroyed.
  void TearDown() override {
    InventoryComponent::SetSaveProviderLookup(nullptr);
    ServiceLocator<IItemContainerViewSource>::SetSource(nullptr);
  }

  // Stores the inventory as the end of a level does, and writes it to disk.
  void CommitLevel(const SavedItemState& state) {
    auto record = std::make_shared<LevelProgressRecord>(1000);
    record->Level = 1;
    record->Inventory = state;
    saveStore->GetData()->AddOrReplace(record);
    saveStore->Save();
    // A fresh store loaded from the preferences replaces the one just saved, so what the next
    // level reads has been through writing and reading rather than shared memory. The assignment
    // destroys the old store, hence provider_ must be pointed at the new one.
    saveStore = std::make_unique<SaveGameStore>(Singleton<PrefsStore, ISaveStore>::Instance());
    saveStore->Load();
    provider_ = saveStore.get();
  }

  // A level whose manager holds a member spawner of the given number of points and one prefab
  // tagged "Friend".
  void AddMemberSpawner(int points) {
    auto* spawnerObject = world.Spawn("Spawner");
    auto* prefab = world.Spawn("FriendPrefab");
    prefab->set_tag("Friend");
    prefab->AddComponent<MemberComponent>();
    // The prefab is an ordinary object of this world, switched off so that it serves as a template
    // and not as a live member.
    prefab->SetActive(false);
    auto* spawner = spawnerObject->AddComponent<PrefabGridSpawner>();
    spawner->memberPrefabs.push_back(prefab);
    for (int i = 0; i < points; ++i) {
      auto* point = world.Spawn("Point");
      // Points stand at x = 3, 4 and so on, away from the origin, so a member placed on the first
      // point is recognised by the position {3, 0, 0}.
      point->transform()->set_position({static_cast<float>(i + 3), 0, 0});
      spawner->spawnPoints.push_back(point->transform());
    }
    world.Spawn("Manager")->AddComponent<GameManager>()->set_memberSpawner(spawnerObject);
  }

  engine::test::TestWorld world;
  Views views;
  std::unique_ptr<SaveGameStore> saveStore;
  // Static because the lookup lambdas have no captures and could not reach an instance field.
  static inline ISaveGameProvider* provider_ = nullptr;
  static inline IItemContainerViewSource* views_ = nullptr;
};

// A save with the player's row, two member rows and one key in the reserve. Each row lists name
// key, tag, chance mark, second mark, owner and slots. Both members share name and tag; only the
// marks and the held kind (grenade or shovel) tell which of them was restored. The starter's count
// of -1 means unlimited.
SavedItemState TwoMembersSaved() {
  SavedItemState s;
  s.reserveCapacity = 2;
  s.containers.push_back({"", "", false, false, nullptr, {{K::StarterPrimary, -1}, {K::Hammer, 1}, {K::None, 0}}});
  s.containers.push_back({"Friend_name", "Friend", true, false, nullptr, {{K::Grenade, 3}}});
  s.containers.push_back({"Friend_name", "Friend", false, true, nullptr, {{K::Shovel, 1}}});
  s.reserveItems = {ItemRecord(K::Key, 1)};
  return s;
}

TEST_F(InventoryComponentTest, ServesTheLevelWhileItLives) {
  auto* component = world.Add<InventoryComponent>("Inventory");
  EXPECT_EQ(ServiceLocator<PlayerService>::Get(), component);
  FakeOwner player(true);
  component->SetPlayer(&player, {});
  component->AddItem(K::Grenade, 1);
  EXPECT_FALSE(component->CanThrow());  // not yet unlocked
  component->EnableThrowing();
  EXPECT_TRUE(component->CanThrow());
  // Takes the only grenade. Throwing stays enabled, yet CanThrow turns false, since it needs both
  // the unlock and a grenade in hand.
  ASSERT_TRUE(component->UseItem(K::Grenade));
  EXPECT_FALSE(component->CanThrow());  // none held
  EXPECT_FALSE(component->UseItem(K::Grenade));
  EXPECT_EQ(component->PrimaryContainerKinds(), (std::vector<K>{K::StarterPrimary, K::None, K::None}));
  engine::Object::Destroy(component->gameObject());
  // The service is expected to be gone only after a frame has run on the destroyed object.
  world.Frames(1);
  EXPECT_EQ(ServiceLocator<PlayerService>::Get(), nullptr);
}

TEST_F(InventoryComponentTest, UnlockAndAsyncAddCalledBeforeTheWakeWaitForTheFirstPollThatFindsItReady) {
  engine::GameObject* go = world.Spawn("Inventory");
  go->SetActive(false);
  auto* component = go->AddComponent<InventoryComponent>();  // asleep while its object is inactive
  component->UnlockLockedKind();
  engine::Task<bool> added = component->AddItemAsync(K::Key, 1);
  // Longer than the 0.12 seconds that suffice for a poll further down, so the add is held back by
  // the sleeping component and not by lack of time.
  world.Seconds(0.35f);
  EXPECT_FALSE(added.IsCompleted());

  go->SetActive(true);  // wakes: the store exists, the waits have not polled yet
  FakeOwner player(true);
  component->SetPlayer(&player, {});
  EXPECT_FALSE(component->AddItem(K::LockedPrimary, 1)) << "still locked before the poll";
  EXPECT_FALSE(added.IsCompleted());
  world.Seconds(0.12f);
  ASSERT_TRUE(added.IsCompleted());
  EXPECT_TRUE(added.Result());
  EXPECT_TRUE(component->HasItem(K::Key, nullptr));
  // The same offer was turned down before the poll, so its success shows that the early
  // UnlockLockedKind call was kept and applied, not lost.
  EXPECT_TRUE(component->AddItem(K::LockedPrimary, 1)) << "unlocked at the poll";
}

TEST_F(InventoryComponentTest, AWaitOfAComponentDestroyedAsleepEndsWithoutTouchingIt) {
  engine::GameObject* go = world.Spawn("Inventory");
  go->SetActive(false);
  auto* component = go->AddComponent<InventoryComponent>();
  component->UnlockLockedKind();
  engine::Task<bool> added = component->AddItemAsync(K::Key, 1);
  engine::Object::Destroy(go);
  world.Seconds(0.3f);
  // The wait has to finish as canceled: no result is produced, because the component that would
  // take the key is gone.
  EXPECT_TRUE(added.IsCanceled());
}

TEST_F(InventoryComponentTest, CarriedOverThroughTheSaveStoreWithOneMemberOwnedAndOneNot) {
  {
    // The first level lives in its own scope. The component is destroyed, and a frame run, before
    // the closing brace ends the player and the member it points to.
    auto* component = world.Add<InventoryComponent>("Inventory");
    FakeOwner player(true);
    testing::FakeMember member("Friend");
    component->SetPlayer(&player, {});
    component->TryJoinTeam(&member);
    component->AddItem(K::Hammer, 1);
    component->AddItem(K::Grenade, 2);  // the player's slot 2
    component->AddItem(K::Shovel, 1);   // the member's slot
    // The snapshot is taken while the rows still have their owners, since a row without one is
    // left out of the save.
    CommitLevel(component->Snapshot());
    component->ReleasePlayer(&player);
    engine::Object::Destroy(component->gameObject());
    world.Frames(1);
  }
  // Two points for one saved member: the spare point must not produce a second member, so row 2
  // ends with the placeholder owner.
  AddMemberSpawner(2);
  auto* component = world.Add<InventoryComponent>("Inventory");
  FakeOwner player(true);
  component->SetPlayer(&player, {});
  component->Restore();
  const auto& rows = component->store()->containers();
  // The cast goes from the owner interface to the component and gives null for the placeholder, so
  // the assertion also proves that a real member was created.
  auto* member = dynamic_cast<MemberComponent*>(rows[1]->owner());
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->transform()->position(), (engine::Vector3{3, 0, 0}));
  EXPECT_EQ(member->restored, 1);
  EXPECT_EQ(rows[1]->slots()[0].kind(), K::Shovel);
  EXPECT_TRUE(NoOwner::Is(rows[2]->owner()));
  EXPECT_EQ(component->PrimaryContainerKinds(), (std::vector<K>{K::StarterPrimary, K::Hammer, K::Grenade}));
}

TEST_F(InventoryComponentTest, MoreSavedMembersThanSpawnPoints) {
  CommitLevel(TwoMembersSaved());
  AddMemberSpawner(1);
  auto* component = world.Add<InventoryComponent>("Inventory");
  FakeOwner player(true);
  component->SetPlayer(&player, {});
  component->Restore();
  const auto& rows = component->store()->containers();
  auto* member = dynamic_cast<MemberComponent*>(rows[1]->owner());
  ASSERT_NE(member, nullptr);
  // The chance mark and the grenade belong to the first saved member. With a single point the rows
  // are served in saved order, and the second gets the placeholder.
  EXPECT_TRUE(member->chance);
  EXPECT_EQ(rows[1]->slots()[0].kind(), K::Grenade);
  EXPECT_TRUE(NoOwner::Is(rows[2]->owner()));
}

// No GameManager exists here, so the restore has no spawner to ask. Members cannot be re-created,
// but that must not stop the rest of the restore.
TEST_F(InventoryComponentTest, WithoutAMemberSpawnerThePlayersRowAndTheReserveStillComeBack) {
  CommitLevel(TwoMembersSaved());
  auto* component = world.Add<InventoryComponent>("Inventory");
  FakeOwner player(true);
  component->SetPlayer(&player, {});
  component->Restore();
  EXPECT_EQ(component->PrimaryContainerKinds(), (std::vector<K>{K::StarterPrimary, K::Hammer, K::None}));
  EXPECT_EQ(component->CountInReserve(K::Key), 1);
  EXPECT_EQ(component->Reserve()->Capacity(), 2);
  const auto& rows = component->store()->containers();
  EXPECT_TRUE(NoOwner::Is(rows[1]->owner()));
  EXPECT_TRUE(NoOwner::Is(rows[2]->owner()));
  // The next exit saves the player's row and the reserve, not an empty inventory.
  const SavedItemState next = component->Snapshot();
  ASSERT_EQ(next.containers.size(), 1u);
  EXPECT_EQ(next.containers[0].slots[1].kind, K::Hammer);
  EXPECT_EQ(next.reserveItems.size(), 1u);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A friend as a level's prefab carries it, restored from the save with both skill marks.
TEST_F(InventoryComponentTest, ARestoredFriendIsInTheTeamWithBothMarksBack) {
  RegisterCharacterTypes();
  SavedItemState saved;
  saved.containers.push_back({"", "", false, false, nullptr, {{K::StarterPrimary, -1}, {K::None, 0}, {K::None, 0}}});
  saved.containers.push_back({"npc_friend_rook", "NpcFriend", true, true, nullptr, {{K::Grenade, 3}}});
  CommitLevel(saved);

  auto* spawnerObject = world.Spawn("Spawner");
  auto* prefab = world.Spawn("RookPrefab");
  // Switched off before any component is added, so the components of the template stay asleep.
  prefab->SetActive(false);
  prefab->set_tag("NpcFriend");
  auto* tree = prefab->AddComponent<engine::BehaviorTree>();
  tree->behaviorName = "NpcFriend";
  tree->SetVariableValue("Power", 1);
  auto* prefabCombat = prefab->AddComponent<NpcFriendCombat>();
  // The tree name and variable name repeat those given to the behavior tree above; the combat
  // component is tied to that tree by name, so the two places must change together.
  prefabCombat->treeName = "NpcFriend";
  prefabCombat->intVariableName = "Power";
  prefab->AddComponent<NpcFriendController>();
  auto* spawner = spawnerObject->AddComponent<PrefabGridSpawner>();
  spawner->memberPrefabs.push_back(prefab);
  auto* point = world.Spawn("Point");
  point->transform()->set_position({4, 0, 1});
  spawner->spawnPoints.push_back(point->transform());
  world.Spawn("Manager")->AddComponent<GameManager>()->set_memberSpawner(spawnerObject);

  auto* component = world.Add<InventoryComponent>("Inventory");
  FakeOwner player(true);
  component->SetPlayer(&player, {});
  component->Restore();
  const auto& rows = component->store()->containers();
  auto* rook = dynamic_cast<NpcFriendController*>(rows[1]->owner());
  ASSERT_NE(rook, nullptr);
  // The owner must be a copy: the prefab itself stays a template and is not put into the team.
  EXPECT_NE(rook->gameObject(), prefab);
  EXPECT_EQ(rook->transform()->position(), (engine::Vector3{4, 0, 1}));
  EXPECT_TRUE(rook->IsInTeam());
  EXPECT_EQ(rook->NameKey(), "npc_friend_rook");
  NpcFriendCombat* combat = rook->combat();
  ASSERT_NE(combat, nullptr);
  // The two saved marks arrive as the two attack switches of the combat component, so the save is
  // followed through to the behavior it controls.
  EXPECT_TRUE(combat->chanceAttackEnabled());
  EXPECT_TRUE(combat->secondAttackEnabled());
  EXPECT_EQ(rows[1]->slots()[0].kind(), K::Grenade);
  // The row's marks are the friend's: the row keeps them for the next level.
  SavedItemState again = component->Snapshot();
  ASSERT_GE(again.containers.size(), 2u);
  EXPECT_TRUE(again.containers[1].memberChanceMark);
  EXPECT_TRUE(again.containers[1].memberSecondMark);
}

}  // namespace
}  // namespace game
