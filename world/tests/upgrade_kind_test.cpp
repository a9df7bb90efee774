// Upgrade kinds: every effect from 1 to 15 is a named member with the chain view that shows it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/EnumAttributeLookup.h"
#include "engine/core/EnumInfo.h"
#include "world/shop/UpgradeKind.h"

namespace game {
namespace {

// Pins UpgradeKind in three ways: by its reflection data, by the number behind each member and by
// what happens outside the range. Numbers are cast to the enum and looked up for a name and a
// group attribute, where only None may have the empty group.
TEST(UpgradeKind, MembersZeroToFifteenAreNamedWithAGroup) {
  std::set<std::string> names;
  for (int32_t v = 0; v <= 15; ++v) {
    const auto kind = static_cast<UpgradeKind>(v);
    const auto* member = engine::EnumFind(kind);
    ASSERT_NE(member, nullptr) << v;
    // The insert reports false for a name already in the set, so two values may not share one.
    EXPECT_TRUE(names.insert(std::string(member->name)).second) << member->name;
    const auto group = EnumAttributeLookup::Get<UpgradeGroupAttribute>(kind);
    ASSERT_TRUE(group.has_value()) << v;
    if (v == 0)
      EXPECT_EQ(group->groupId, upgrade_groups::kNone);
    else
      EXPECT_GT(group->groupId, upgrade_groups::kNone) << member->name;
  }
  // Sixteen members are exactly 0 to 15, so a new member fails here until the range above is
  // extended.
  EXPECT_EQ(engine::EnumCount<UpgradeKind>(), 16u);
}

TEST(UpgradeKind, SavedValuesKeepTheirEffects) {
  struct Row {
    UpgradeKind kind;
    int32_t value;
  };
  // Catalog data stores the kind as a number, for instance 2 for Damage. Reordering the members
  // would silently turn one upgrade into another.
  const Row rows[] = {{UpgradeKind::None, 0},           {UpgradeKind::AttackCooldown, 1},
                      {UpgradeKind::Damage, 2},         {UpgradeKind::LockedWeapon, 3},
                      {UpgradeKind::MaxHealth, 4},      {UpgradeKind::Regeneration, 5},
                      {UpgradeKind::LowHealthBonus, 6}, {UpgradeKind::GrenadeThrow, 7},
                      {UpgradeKind::DoorBreaking, 8},   {UpgradeKind::MinePlanting, 9},
                      {UpgradeKind::AnimationSpeed, 10}, {UpgradeKind::Push, 11},
                      {UpgradeKind::Finisher, 12},      {UpgradeKind::FriendChanceAttack, 13},
                      {UpgradeKind::FriendSecondAttack, 14}, {UpgradeKind::LifeDrain, 15}};
  for (const Row& r : rows) EXPECT_EQ(static_cast<int32_t>(r.kind), r.value);
}

TEST(UpgradeKind, AValueOutsideTheMembersHasNoGroup) {
  // 16 is the first value past LifeDrain. The lookup must answer with no value and not with a
  // neighbour's group.
  EXPECT_FALSE(EnumAttributeLookup::Get<UpgradeGroupAttribute>(static_cast<UpgradeKind>(16)).has_value());
}

}  // namespace
}  // namespace game
