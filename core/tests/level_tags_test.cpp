// Tag tests and the layer-in-mask test.
#include <gtest/gtest.h>

#include <string>

#include "core/TagHelper.h"
#include "engine/testing/TestWorld.h"

namespace game {
namespace {

using engine::test::TestWorld;

class Tags : public ::testing::Test {
 protected:
  // The tag also serves as the object's name. Both calls get their own string copied from the
  // view.
  engine::GameObject* Tagged(std::string_view tag) {
    engine::GameObject* go = world_.Spawn(std::string(tag));
    go->set_tag(std::string(tag));
    return go;
  }
  TestWorld world_;
};

// Each tag is put to all four tests, so a tag that slips into a second group fails as surely as
// one missing from its own.
TEST_F(Tags, GroupsAndSingleTags) {
  struct Case {
    std::string_view tag;
    bool player, tagB, groupA, groupB;
  };
  // Only "Boss" answers yes twice, to the single tag test and to group B. Unknown, empty and
  // differently cased tags belong nowhere.
  const Case cases[] = {
      {"Player", true, false, false, false},
      {"Friend", false, false, true, false},
      {"Ally", false, false, true, false},
      {"Civilian", false, false, true, false},
      {"Survivor", false, false, true, false},
      {"Monster", false, false, false, true},
      {"MonsterRanged", false, false, false, true},
      {"MonsterBrute", false, false, false, true},
      {"Boss", false, true, false, true},  // the special tag closes group B
      {"Untagged", false, false, false, false},
      {"player", false, false, false, false},  // tags compare exactly
      {"", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tag '" + std::string(c.tag) + "'");
    engine::GameObject* go = Tagged(c.tag);
    EXPECT_EQ(TagHelper::IsPlayer(go), c.player);
    EXPECT_EQ(TagHelper::HasTagB(go), c.tagB);
    EXPECT_EQ(TagHelper::IsAnyOfTagsA(go), c.groupA);
    EXPECT_EQ(TagHelper::IsAnyOfTagsB(go), c.groupB);
  }
  // A tag outside all groups is an ordinary answer and must not be logged as an error.
  EXPECT_EQ(world_.log().Count(engine::LogType::Error), 0);
}

TEST_F(Tags, LayerInMask) {
  struct Case {
    int layer;
    int mask;
    bool inMask;
  };
  // Layer n is bit n of the mask. Mask 32 is bit 5 alone, 31 is bits 0 to 4 and so leaves layer 5
  // out, and -1 has all bits set. Layer 31 is the sign bit: INT32_MIN holds only that bit and
  // INT32_MAX every bit but that one. The last mask, 257, holds layers 0 and 8.
  const Case cases[] = {
      {5, 32, true},          {5, 0, false},        {5, 31, false},        {5, -1, true},
      {0, 1, true},           {0, 2, false},        {31, INT32_MIN, true}, {31, INT32_MAX, false},
      {8, (1 << 8) | 1, true}, {9, (1 << 8) | 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("layer " + std::to_string(c.layer) + ", mask " + std::to_string(c.mask));
    engine::GameObject* go = world_.Spawn();
    go->set_layer(c.layer);
    EXPECT_EQ(TagHelper::IsInLayerMask(go, c.mask), c.inMask);
  }
}

TEST_F(Tags, AMissingObjectIsAnErrorAndAnswersFalse) {
  EXPECT_FALSE(TagHelper::IsPlayer(nullptr));
  EXPECT_FALSE(TagHelper::HasTagB(nullptr));
  EXPECT_FALSE(TagHelper::IsAnyOfTagsA(nullptr));
  EXPECT_FALSE(TagHelper::IsAnyOfTagsB(nullptr));
  // Mask -1 contains every layer, so the false can only come from the missing object.
  EXPECT_FALSE(TagHelper::IsInLayerMask(nullptr, -1));
  // Each of the five calls logs exactly one error, and the message names the method that was
  // called.
  EXPECT_EQ(world_.log().Count(engine::LogType::Error), 5);
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Error, "TagHelper.IsPlayer"));
}

}  // namespace
}  // namespace game
