// The inventory store's add, use and refill rules, the reserve, joins and leaves, and the
// snapshot and restore, against recording views, owners and spawner.
#include <gtest/gtest.h>

#include "core/GameEvents.h"
#include "world/items/InventoryStore.h"
#include "world/items/ItemKindAttributes.h"
#include "world/items/NoOwner.h"
#include "world/tests/inventory_test_support.h"

namespace game {
namespace {

using testing::FakeContainerView;
using testing::FakeMember;
using testing::FakeOwner;
using testing::RecordingSpawner;
using K = ItemKind;

// A store over one player row with three slots and a chosen number of member rows with two.
// Construction leaves every row unowned; a test calls Attach when it wants the player in. Changes
// are recorded from the start, so the starter given by Attach is among them.
struct StoreFixture {
  explicit StoreFixture(bool playerTagged = true, int memberRows = 2)
      : player(playerTagged, engine::Vector3{1, 0, 2}), playerView(true, 3) {
    std::vector<IItemContainerView*> views{&playerView};
    // Views are held by pointer so that their addresses stay the same while the vector grows.
    for (int i = 0; i < memberRows; ++i) memberViews.push_back(std::make_unique<FakeContainerView>(false, 2));
    for (auto& v : memberViews) views.push_back(v.get());
    auto s = std::make_shared<RecordingSpawner>();
    // The store receives the shared ownership; this plain pointer only reads the recorded spawns
    // and is valid as long as the store keeps its share.
    spawner = s.get();
    store = std::make_unique<InventoryStore>(views, s);
    // The handler captures this, so the fixture must stay where it was built.
    store->AddChangedHandler([this](const InventoryChange& c) { changes.push_back(c); });
  }
  K Slot(int row, int i) const { return store->containers()[row]->slots()[i].kind(); }
  void Attach() { store->AttachPlayer(&player); }

  FakeOwner player;
  FakeContainerView playerView;
  std::vector<std::unique_ptr<FakeContainerView>> memberViews;
  RecordingSpawner* spawner = nullptr;
  // Declared after the player and the views so that it is destroyed before them, while the
  // pointers it was given still hold.
  std::unique_ptr<InventoryStore> store;
  std::vector<InventoryChange> changes;
};

TEST(ItemKindAttributesTest, CategoriesAndMarker) {
  EXPECT_EQ(ItemKindAttributes::GetSlotCategory(K::StarterPrimary), 0);
  EXPECT_EQ(ItemKindAttributes::GetSlotCategory(K::FireExtinguisher), std::nullopt);
  // Having no category is different from category 0: the lookup gives nullopt, and a question
  // about 0 must answer false.
  EXPECT_FALSE(ItemKindAttributes::HasSlotCategory(K::FireExtinguisher, 0));
  EXPECT_TRUE(ItemKindAttributes::IsCategoryOneOrTwo(K::LockedPrimary));
  EXPECT_FALSE(ItemKindAttributes::IsCategoryOneOrTwo(K::StarterPrimary));
  EXPECT_TRUE(ItemKindAttributes::IsReserveKind(K::ReserveKept));
  EXPECT_FALSE(ItemKindAttributes::IsReserveKind(K::Key));
  EXPECT_FALSE(ItemKindAttributes::IsCategorized(static_cast<K>(42)));
  // Compares addresses: one shared empty record is handed out on each call, not a new one.
  EXPECT_EQ(&ItemRecord::Empty(), &ItemRecord::Empty());
}

TEST(InventoryStoreTest, AttachingThePlayerGivesTheUnlimitedStarterOnce) {
  StoreFixture f;
  f.Attach();
  ASSERT_EQ(f.changes.size(), 1u);
  EXPECT_EQ(f.changes[0].op, InventoryChangeOp::Added);
  EXPECT_EQ(f.changes[0].kind, K::StarterPrimary);
  ASSERT_TRUE(f.changes[0].amount);
  EXPECT_EQ(*f.changes[0].amount, ItemAmount(-1));
  f.Attach();  // the starter is not given a second time
  EXPECT_EQ(f.changes.size(), 1u);
  EXPECT_EQ(f.player.slotChanges.size(), 2u);  // (removed empty, added starter)
}

// One offer and its expected outcome. The rows are filled by position, so a new or moved field has
// to be followed in each case of the table.
struct AddCase {
  const char* name;
  bool playerTagged;
  bool unlocked;
  int reserveCapacity;
  K primary;            // put into slot 0 before the offer (None: the starter stays)
  bool fillSlots;       // slots 1 and 2 hold a key and an extinguisher
  K offered;
  bool allowReplace;
  InventoryAddStatus status;
  // The kind dropped into the world, not one moved to the reserve: an upgrade pushed out by the
  // locked primary is reported here with reserve capacity 0, but with capacity 1 this stays None.
  K displaced;
  K primaryAfter;
  K slotOneAfter;
  int reserveAfter;
  int spawns;
};

class InventoryAddRuleTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(InventoryAddRuleTest, PlacesTheItem) {
  const AddCase& c = GetParam();
  // The fixture's two member rows exist but nobody joins them, so they take nothing. That is why
  // the player's three slots plus the reserve count as full in the table.
  StoreFixture f(c.playerTagged);
  f.Attach();
  // A case that starts with the locked primary in slot 0 has to unlock the kind first, whatever
  // its unlocked flag says.
  if (c.unlocked || c.primary == K::LockedPrimary) f.store->Unlock();
  if (c.primary != K::None) f.store->SetPrimary(c.primary, 5);
  if (c.fillSlots) {
    ASSERT_TRUE(f.store->AddAmount(K::Key, 1));
    ASSERT_TRUE(f.store->AddAmount(K::FireExtinguisher, 1));
  }
  if (!c.unlocked && c.primary == K::LockedPrimary) {
    // Locking again is impossible; the row is built unlocked and the case reads the rule only.
  }
  // Raised only after the setup items are placed, so none of them can land in the reserve and
  // disturb the expected count.
  f.store->RaiseReserveCapacity(c.reserveCapacity);
  const InventoryAddResult r = f.store->Add(c.offered, std::make_shared<ItemAmount>(3), c.allowReplace);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.displacedKind, c.displaced);
  EXPECT_EQ(f.Slot(0, 0), c.primaryAfter);
  EXPECT_EQ(f.Slot(0, 1), c.slotOneAfter);
  EXPECT_EQ(static_cast<int>(f.store->Reserve().ToList().size()), c.reserveAfter);
  EXPECT_EQ(static_cast<int>(f.spawner->spawned.size()), c.spawns);
  EXPECT_EQ(r.Succeeded(), c.status == InventoryAddStatus::Accepted);
}

// The table pairs cases that differ in one condition. Capacity 1 against 0 decides whether a
// replaced upgrade goes to the reserve or is spawned as a pickup; allowReplace decides whether a
// full inventory gives up slot 1 or fails. In FullEverywhereOverwritesSlotOne the slots hold
// starter, key and extinguisher: the shovel takes the key's place, the key is reported as
// displaced and one pickup appears. Refused stands for a kind still locked, Failed for a lack of
// room.
INSTANTIATE_TEST_SUITE_P(
    Cases, InventoryAddRuleTest,
    ::testing::Values(
        AddCase{"UpgradeOverwritesStarter", true, false, 0, K::None, false, K::UpgradePrimary, true,
                InventoryAddStatus::Accepted, K::None, K::UpgradePrimary, K::None, 0, 0},
        AddCase{"LockedOverUpgradeToReserve", true, true, 1, K::UpgradePrimary, false, K::LockedPrimary, true,
                InventoryAddStatus::Accepted, K::None, K::LockedPrimary, K::None, 1, 0},
        AddCase{"LockedOverUpgradeDropped", true, true, 0, K::UpgradePrimary, false, K::LockedPrimary, true,
                InventoryAddStatus::Accepted, K::UpgradePrimary, K::LockedPrimary, K::None, 0, 1},
        AddCase{"UpgradeUnderLockedUntaggedToReserve", false, true, 1, K::LockedPrimary, false, K::UpgradePrimary, true,
                InventoryAddStatus::Accepted, K::None, K::LockedPrimary, K::None, 1, 0},
        AddCase{"UpgradeUnderLockedUntaggedNoRoom", false, true, 0, K::LockedPrimary, false, K::UpgradePrimary, true,
                InventoryAddStatus::Failed, K::None, K::LockedPrimary, K::None, 0, 0},
        AddCase{"LockedRefusedWhileLocked", true, false, 1, K::None, false, K::LockedPrimary, true,
                InventoryAddStatus::Refused, K::None, K::StarterPrimary, K::None, 0, 0},
        AddCase{"ReserveKindGoesToReserve", true, false, 1, K::None, false, K::ReserveKept, true,
                InventoryAddStatus::Accepted, K::None, K::StarterPrimary, K::None, 1, 0},
        AddCase{"ReserveKindWithoutRoomFails", true, false, 0, K::None, true, K::ReserveKept, true,
                InventoryAddStatus::Failed, K::None, K::StarterPrimary, K::Key, 0, 0},
        AddCase{"UncategorizedToFirstEmptySlot", true, false, 0, K::None, false, K::Hammer, true,
                InventoryAddStatus::Accepted, K::None, K::StarterPrimary, K::Hammer, 0, 0},
        AddCase{"FullEverywhereOverwritesSlotOne", true, false, 0, K::None, true, K::Shovel, true,
                InventoryAddStatus::Accepted, K::Key, K::StarterPrimary, K::Shovel, 0, 1},
        AddCase{"FullEverywhereWithoutReplaceFails", true, false, 0, K::None, true, K::Shovel, false,
                InventoryAddStatus::Failed, K::None, K::StarterPrimary, K::Key, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InventoryStoreTest, DropsGoToTheOwnersPositionWithTheHeldAmount) {
  StoreFixture f;
  f.Attach();
  f.store->Unlock();
  f.store->SetPrimary(K::UpgradePrimary, 4);
  f.store->AddAmount(K::LockedPrimary, 1);
  ASSERT_EQ(f.spawner->spawned.size(), 1u);
  EXPECT_EQ(f.spawner->spawned[0].key, "pickup_2");
  // The pickup carries the 4 held by the replaced upgrade, not the 1 that came with the new item.
  EXPECT_EQ(f.spawner->spawned[0].id, 4);
  EXPECT_EQ(f.spawner->spawned[0].position, (engine::Vector3{1, 0, 2}));
}

TEST(InventoryStoreTest, UsingThePrimaryWithAnEmptyReserveGivesTheStarterBack) {
  StoreFixture f;
  f.Attach();
  f.store->Unlock();
  f.store->AddAmount(K::LockedPrimary, 1);
  // Forgets the changes from the setup, so the two recorded below come from the removal alone.
  f.changes.clear();
  auto used = f.store->Remove(K::LockedPrimary, nullptr);
  ASSERT_TRUE(used);
  EXPECT_EQ(used->kind(), K::LockedPrimary);
  EXPECT_EQ(f.Slot(0, 0), K::StarterPrimary);
  EXPECT_EQ(*f.store->containers()[0]->slots()[0].amount(), ItemAmount(-1));
  // The removal, then the starter put in its place with the slot's own amount (the player equips it).
  ASSERT_EQ(f.changes.size(), 2u);
  EXPECT_EQ(f.changes[0].op, InventoryChangeOp::Removed);
  EXPECT_EQ(f.changes[0].kind, K::LockedPrimary);
  EXPECT_FALSE(f.changes[0].amount);
  EXPECT_EQ(f.changes[1].op, InventoryChangeOp::Added);
  EXPECT_EQ(f.changes[1].kind, K::StarterPrimary);
  // Neither side is dereferenced, unlike the -1 check above: the change must carry the very amount
  // kept in the slot, not merely an equal one.
  EXPECT_EQ(f.changes[1].amount, f.store->containers()[0]->slots()[0].amount());
}

TEST(InventoryStoreTest, UsingAKeyRefillsFromTheReserveButKeepsTheReserveKind) {
  StoreFixture f;
  f.Attach();
  f.store->AddAmount(K::Key, 1);
  f.store->RaiseReserveCapacity(3);
  f.store->AddAmount(K::ReserveKept, 1);
  f.store->AddAmount(K::Hammer, 1);  // slot 2 is free: fill it first
  f.store->AddAmount(K::Hammer, 2);  // then into the reserve
  ASSERT_EQ(f.Slot(0, 2), K::Hammer);
  // Counts entries, not amounts: the hammer went in with an amount of 2 and still counts as 1.
  ASSERT_EQ(f.store->CountInReserve(K::Hammer), 1);
  // Slot 1 falls empty and is refilled from the reserve. ReserveKept went in before the hammer,
  // but it is passed over and the hammer moves out.
  f.store->Remove(K::Key, nullptr);
  EXPECT_EQ(f.Slot(0, 1), K::Hammer);
  EXPECT_EQ(f.store->CountInReserve(K::ReserveKept), 1);
  EXPECT_EQ(f.store->CountInReserve(K::Hammer), 0);
  // Using a kind held nowhere gives nothing; the kept kind comes out only by its own operation.
  EXPECT_FALSE(f.store->Remove(K::Grenade, nullptr));
  EXPECT_FALSE(f.store->Remove(K::ReserveKept, nullptr));
  auto kept = f.store->TakeReserveKept();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->kind(), K::ReserveKept);
}

// Follows one key through the places it can be held. The player's row is filled with starter,
// hammer and shovel, so the key goes to the member's row first and reaches the reserve only once
// that row is full too.
TEST(InventoryStoreTest, HasItemWithAnOwnerIgnoresTheReserve) {
  FakeMember member("Friend");  // outlives the store's rows
  StoreFixture f;
  f.Attach();
  ASSERT_TRUE(f.store->TryJoinTeam(&member));
  f.store->AddAmount(K::Hammer, 1);
  f.store->AddAmount(K::Shovel, 1);
  f.store->RaiseReserveCapacity(1);
  f.store->AddAmount(K::Key, 1, false);  // rows full except the member's: it goes there
  EXPECT_TRUE(f.store->HasItem(K::Key, &member));
  // Naming the owner takes the key from that member's row; the later call with null finds it there
  // without being told whose it is.
  f.store->Remove(K::Key, &member);
  f.store->AddAmount(K::Key, 1);
  EXPECT_EQ(f.store->HolderOf(K::Key), &member);
  f.store->Remove(K::Key, nullptr);
  f.store->AddAmount(K::Grenade, 1);  // the member's two slots
  // A second grenade does not add to the first but takes a slot of its own, which is what fills
  // the row.
  f.store->AddAmount(K::Grenade, 1);
  f.store->AddAmount(K::Key, 1);      // now only the reserve has room
  ASSERT_EQ(f.store->CountInReserve(K::Key), 1);
  EXPECT_FALSE(f.store->HasItem(K::Key, &member));
  EXPECT_TRUE(f.store->HasItem(K::Key, nullptr));
}

// Going from 0 to 3 raises the event; asking for 3 again or for 2 changes nothing and stays
// silent, so three calls give one event.
TEST(InventoryStoreTest, ReserveCapacityOnlyGrowsAndRaisesOnce) {
  StoreFixture f;
  int raised = 0;
  const int id = GameEvents::InventoryChanged.Add([&raised] { ++raised; });
  f.store->RaiseReserveCapacity(3);
  f.store->RaiseReserveCapacity(3);
  f.store->RaiseReserveCapacity(2);
  // The event is global and the handler refers to a local counter, so it is removed before the
  // test returns.
  GameEvents::InventoryChanged.Remove(id);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(f.store->Reserve().Capacity(), 3);
  EXPECT_TRUE(f.store->HasReserve());
}

// One member row for two candidates. The joining member's carried hammer goes straight into slot 0
// of that row, so only slot 1 is left for the grenade.
TEST(InventoryStoreTest, JoinTakesTheFreeRowAndLeaveDropsItsItems) {
  FakeMember first("A", {5, 0, 5});
  FakeMember second("B");
  StoreFixture f(true, 1);
  f.Attach();
  first.carried = ItemRecord(K::Hammer, 2);
  ASSERT_TRUE(f.store->TryJoinTeam(&first));
  EXPECT_FALSE(f.store->TryJoinTeam(&second));  // no row left
  EXPECT_EQ(f.Slot(1, 0), K::Hammer);
  f.store->AddAmount(K::Shovel, 1);
  f.store->AddAmount(K::Key, 1);  // player's slots 1 and 2, then the member's slot 1
  f.store->AddAmount(K::Grenade, 3);
  EXPECT_EQ(f.Slot(1, 1), K::Grenade);

  ASSERT_TRUE(f.store->LeaveTeam(&first));
  EXPECT_FALSE(f.store->LeaveTeam(&first));
  // Each filled slot becomes one pickup, in slot order, at the leaving member's own position and
  // with the held amount, here 2 for the hammer.
  ASSERT_EQ(f.spawner->spawned.size(), 2u);
  EXPECT_EQ(f.spawner->spawned[0].key, "pickup_8");
  EXPECT_EQ(f.spawner->spawned[0].id, 2);
  EXPECT_EQ(f.spawner->spawned[1].key, "pickup_6");
  EXPECT_EQ(f.spawner->spawned[1].position, (engine::Vector3{5, 0, 5}));
  EXPECT_EQ(f.Slot(1, 0), K::None);
  EXPECT_TRUE(NoOwner::Is(f.store->containers()[1]->owner()));
  // The row is free again; the member heard nothing of the emptying.
  const size_t heard = first.slotChanges.size();
  // The second member takes over the row that the first one left. The first must hear nothing of
  // it, so its count of slot changes stays as it was.
  EXPECT_TRUE(f.store->TryJoinTeam(&second));
  EXPECT_EQ(first.slotChanges.size(), heard);
}

TEST(InventoryStoreTest, ARestoredReserveOverCapacityTakesNoMore) {
  StoreFixture f;
  f.Attach();
  SavedItemState saved;
  saved.reserveCapacity = 1;
  saved.reserveItems = {ItemRecord(K::Key, 1), ItemRecord(K::Hammer, 1)};
  // The restore does not cut the two saved items down to the capacity of 1. Both stay, and the
  // limit only turns away new ones.
  f.store->Restore(&saved);
  EXPECT_FALSE(f.store->Reserve().TryAdd(ItemRecord(K::Shovel, 1)));
  EXPECT_EQ(f.store->Reserve().ToList().size(), 2u);
}

TEST(InventoryStoreTest, SnapshotSkipsUnownedRowsAndRestoresInOrder) {
  FakeMember member("Friend");  // outlives the store's rows
  StoreFixture f;
  f.Attach();
  f.store->TryJoinTeam(&member);
  f.store->AddAmount(K::Hammer, 1);
  f.store->RaiseReserveCapacity(2);
  f.store->Reserve().TryAdd(ItemRecord(K::Key, 1));
  // The cast to the member container is valid because row 0 is the player's and the rows after it
  // are member rows.
  auto* row = static_cast<TeamMemberContainer*>(f.store->containers()[1].get());
  // The mark reaches the row through the member's own event, which the row follows once the member
  // has joined.
  member.chanceSource.Invoke(true);
  EXPECT_TRUE(row->memberChanceMark());

  SavedItemState saved = f.store->Snapshot();
  // The store has three rows, but the third has no owner and is skipped, leaving the player's and
  // the member's.
  ASSERT_EQ(saved.containers.size(), 2u);
  EXPECT_EQ(saved.containers[0].memberTag, "");
  EXPECT_EQ(saved.containers[0].slots[0].kind, K::StarterPrimary);
  EXPECT_EQ(saved.containers[0].slots[0].count, -1);
  EXPECT_EQ(saved.containers[1].memberTag, "Friend");
  EXPECT_EQ(saved.containers[1].nameKey, "Friend_name");
  EXPECT_TRUE(saved.containers[1].memberChanceMark);
  EXPECT_EQ(saved.reserveCapacity, 2);

  StoreFixture next;
  saved.containers[1].owner = nullptr;  // not re-created: the row gets the placeholder
  next.Attach();
  next.store->Restore(&saved);
  // Restore takes a pointer and empties the container list it is given, so a saved state can be
  // restored only once.
  EXPECT_TRUE(saved.containers.empty());
  EXPECT_EQ(next.Slot(0, 1), K::Hammer);
  EXPECT_TRUE(NoOwner::Is(next.store->containers()[1]->owner()));
  EXPECT_EQ(next.store->CountInReserve(K::Key), 1);
  EXPECT_EQ(next.store->Reserve().Capacity(), 2);
}

}  // namespace
}  // namespace game
