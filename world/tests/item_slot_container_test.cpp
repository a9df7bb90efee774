// Slot and container notices: what listeners hear, and in which order.
#include <gtest/gtest.h>

#include "world/items/NoOwner.h"
#include "world/items/TeamMemberContainer.h"
#include "world/tests/inventory_test_support.h"

namespace game {
namespace {

using testing::FakeMember;
using testing::FakeOwner;

struct Heard {
  bool added;
  ItemKind kind;
  int max;
};

// The handler keeps a reference to out, which must therefore outlive the subscription. A notice
// without an amount is stored as 99, which keeps it apart from the -1 that an empty slot's amount
// reports.
std::vector<Heard> Listen(InventorySlotModel& slot, const void* key, std::vector<Heard>& out) {
  slot.Subscribe(key, [&out](const InventorySlotChange& c) { out.push_back({c.added, c.kind, c.amount ? c.amount->max : 99}); });
  return out;
}

// With notifyOld set, the leaving item is reported before the arriving one. The slot starts empty,
// so that first notice carries kind None and a maximum of -1.
TEST(InventorySlotModelTest, SetItemReportsTheLeavingItemOnlyWhenAsked) {
  struct Case {
    bool notifyOld;
    size_t notices;
  };
  for (const Case c : {Case{true, 2}, Case{false, 1}}) {
    InventorySlotModel slot;
    std::vector<Heard> heard;
    Listen(slot, &heard, heard);
    slot.SetItem(ItemKind::Key, std::make_shared<ItemAmount>(2), c.notifyOld);
    ASSERT_EQ(heard.size(), c.notices);
    if (c.notifyOld) {
      EXPECT_FALSE(heard[0].added);
      EXPECT_EQ(heard[0].kind, ItemKind::None);
      EXPECT_EQ(heard[0].max, -1);
    }
    EXPECT_TRUE(heard.back().added);
    EXPECT_EQ(heard.back().kind, ItemKind::Key);
    EXPECT_EQ(heard.back().max, 2);
  }
}

// A subscription is identified by its key, so the second call adds no second listener. The last
// SetItem asks for the old-item notice too, yet the count stays at 1 because the key was removed.
TEST(InventorySlotModelTest, AKeySubscribedTwiceHearsOnce) {
  InventorySlotModel slot;
  std::vector<Heard> heard;
  Listen(slot, &heard, heard);
  Listen(slot, &heard, heard);
  slot.SetItem(ItemKind::Hammer, std::make_shared<ItemAmount>(1), false);
  EXPECT_EQ(heard.size(), 1u);
  slot.Unsubscribe(&heard);
  slot.SetItem(ItemKind::None, nullptr, true);
  EXPECT_EQ(heard.size(), 1u);
}

// The lookup gives null for two separate reasons: the slot has a table but no item, or an item but
// no table.
TEST(InventorySlotModelTest, PrefabLookup) {
  InventorySlotModel empty(testing::PickupTable());
  EXPECT_EQ(empty.OwnPrefab(), nullptr);
  empty.SetItem(ItemKind::Shovel, std::make_shared<ItemAmount>(1), false);
  ASSERT_NE(empty.OwnPrefab(), nullptr);
  EXPECT_EQ(empty.OwnPrefab()->RuntimeKey(), "pickup_7");
  InventorySlotModel noTable(ItemKind::Key);
  EXPECT_EQ(noTable.OwnPrefab(), nullptr);
}

TEST(ItemContainerTest, OwnerNotices) {
  TeamMemberContainer row(2);
  std::vector<ContainerChange> heard;
  row.AddChangedHandler([&heard](const ContainerChange& c) { heard.push_back(c); });
  FakeMember member("Friend");
  row.SetOwner(&member);
  row.SetOwner(&member);  // the same owner again: nothing
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_TRUE(heard[0].attached);
  EXPECT_EQ(row.MemberKeys(), (std::pair<std::string, std::string>{"Friend", "Friend_name"}));
  member.chanceSource.Invoke(true);
  EXPECT_TRUE(row.memberChanceMark());

  // Replacing an owner sends two notices, first the detach naming the old owner and then the
  // attach naming the new one, so the count goes from 1 to 3. The chance mark is cleared on the
  // way.
  row.SetOwner(&NoOwner::Instance());
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_FALSE(heard[1].attached);
  EXPECT_EQ(heard[1].owner, &member);
  EXPECT_TRUE(heard[2].attached);
  EXPECT_TRUE(NoOwner::Is(heard[2].owner));
  EXPECT_TRUE(row.HasNoRealOwner());
  EXPECT_FALSE(row.memberChanceMark());
  // The member that left no longer reaches the row.
  member.chanceSource.Invoke(true);
  EXPECT_FALSE(row.memberChanceMark());
}

TEST(ItemContainerTest, UnbindAllSilencesEveryListener) {
  ItemContainer row(2);
  int heard = 0;
  row.AddChangedHandler([&heard](const ContainerChange&) { ++heard; });
  // The address of heard serves as the subscription key as well as the counter.
  row.slots()[1].Subscribe(&heard, [&heard](const InventorySlotChange&) { ++heard; });
  row.UnbindAll();
  FakeOwner owner;
  // A new owner and a changed slot would each raise notices if a handler were left, so a count of
  // 0 covers both the container's handlers and the slot's.
  row.SetOwner(&owner);
  row.slots()[1].SetItem(ItemKind::Key, std::make_shared<ItemAmount>(1), true);
  EXPECT_EQ(heard, 0);
}

}  // namespace
}  // namespace game
