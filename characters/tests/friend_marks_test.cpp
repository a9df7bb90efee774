// The friend as the team pickers' candidate: the chance mark through the buff picker, the second
// attack through the record picker, a restored mark kept, the marks heard by every member.
#include <gtest/gtest.h>

#include <vector>

#include "characters/projectiles/TargetPicker.h"
#include "characters/tests/npc_friend_fixture.h"

namespace game::character_test {
namespace {

class FriendMarksTest : public FriendTest {
 protected:
  void SetUp() override {
    FriendTest::SetUp();
    Friend("Ann");
    ann = combat;
    Friend("Bob");
    bob = combat;
    world.Frames(1);
  }
  NpcFriendCombat* ann = nullptr;
  NpcFriendCombat* bob = nullptr;
};

TEST_F(FriendMarksTest, ARestoredMarkIsKeptAndTheBuffPickerGivesItsChance) {
  bob->SetChanceAttackEnabled();  // restored from the last level: the flag only
  std::vector<bool> heard;
  bob->chanceMarkChanged.Add([&heard](bool m) { heard.push_back(m); });
  TargetPicker picker;
  picker.Enable();
  picker.AddCandidate(ann);
  picker.AddCandidate(bob);
  picker.SetPayloadAndPick(30.f);
  EXPECT_EQ(heard, std::vector<bool>{true});
  EXPECT_NE(bob->chanceRoll(), nullptr);
  EXPECT_FALSE(ann->chanceAttackEnabled());
  EXPECT_EQ(ann->chanceMarked(), bob->gameObject());
  EXPECT_EQ(bob->chanceMarked(), bob->gameObject());

  picker.Remove(bob);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_EQ(ann->chanceMarked(), nullptr);
}

TEST_F(FriendMarksTest, TheRecordPickerGivesTheSecondAttackFromTheRecord) {
  UpgradeDefinition record;
  record.kind = UpgradeKind::FriendSecondAttack;
  record.value = 10.f;
  record.value2 = 25.f;
  record.value3 = 5.f;
  PayloadTargetPicker picker;
  picker.Enable();
  picker.AddCandidate(ann);
  picker.SetPayloadAndPick(record);
  EXPECT_TRUE(ann->secondAttackEnabled());
  ASSERT_NE(ann->secondAttack(), nullptr);
  EXPECT_FALSE(ann->chanceAttackEnabled()) << "the two marks are apart";
  EXPECT_EQ(ann->secondMarked(), ann->gameObject());
  EXPECT_EQ(ann->chanceMarked(), nullptr);
}

}  // namespace
}  // namespace game::character_test
