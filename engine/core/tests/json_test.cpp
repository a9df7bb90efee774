// JsonUtility: the compact text of records, field order, defaults and bad input.
#include <gtest/gtest.h>

#include "engine/core/JsonUtility.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// One Serialize serves both directions: the archive writes the members out or fills them in.
struct Slot {
  int kind = 0;
  int count = -1;
  void Serialize(Archive& a) {
    a("kind", kind);
    a("count", count);
  }
};

// Stored as its number, so Off appears as 0 in the text.
enum class Mode { Off = 0, On = 2 };

// The initialisers are part of the tests: a member missing from the text must keep them, so
// changing one changes the expected results below.
struct Record {
  int level = 1;
  float volume = 0.8f;
  bool seen = false;
  std::string name = "hero";
  Mode mode = Mode::Off;
  Vector3 spawn = Vector3(0, 1, 0);
  std::vector<Slot> slots;
  std::vector<std::string> tags;
  // The order of these calls is the order of the members in the output, which the first test
  // compares character by character.
  void Serialize(Archive& a) {
    a("level", level);
    a("volume", volume);
    a("seen", seen);
    a("name", name);
    a("mode", mode);
    a("spawn", spawn);
    a("slots", slots);
    a("tags", tags);
  }
};

}  // namespace

TEST(JsonUtilityTest, WritesFieldsInDeclarationOrderWithShortFloats) {
  Record r;
  r.slots = {{5, 2}};
  r.tags = {"a\"b"};
  EXPECT_EQ(JsonUtility::ToJson(r),
            R"({"level":1,"volume":0.8,"seen":false,"name":"hero","mode":0,"spawn":{"x":0.0,"y":1.0,"z":0.0},)"
            R"("slots":[{"kind":5,"count":2}],"tags":["a\"b"]})");
}

TEST(JsonUtilityTest, RoundTripAndMissingMembersKeepDefaults) {
  Record r;
  r.level = 7;
  r.volume = 0.1f;
  r.mode = Mode::On;
  r.slots = {{1, 1}, {4, 3}};
  Record back = JsonUtility::FromJson<Record>(JsonUtility::ToJson(r));
  EXPECT_EQ(back.level, 7);
  EXPECT_FLOAT_EQ(back.volume, 0.1f);
  EXPECT_EQ(back.mode, Mode::On);
  ASSERT_EQ(back.slots.size(), 2u);
  EXPECT_EQ(back.slots[1].count, 3);

  // Unknown members are skipped, and absent ones leave the initialisers in place.
  Record partial = JsonUtility::FromJson<Record>(R"({"name":"other","unknown":5})");
  EXPECT_EQ(partial.name, "other");
  EXPECT_EQ(partial.level, 1);
  EXPECT_FLOAT_EQ(partial.volume, 0.8f);
  EXPECT_EQ(partial.spawn, Vector3(0, 1, 0));
}

// Works on the caller's object in place, so the name stays "kept" instead of falling back to
// "hero".
TEST(JsonUtilityTest, OverwriteTouchesOnlyPresentMembers) {
  Record r;
  r.level = 3;
  r.name = "kept";
  EXPECT_TRUE(JsonUtility::FromJsonOverwrite(R"({"level":9})", r));
  EXPECT_EQ(r.level, 9);
  EXPECT_EQ(r.name, "kept");
}

TEST(JsonUtilityTest, BadTextLogsAndGivesDefaults) {
  test::TestWorld world;
  // An array and null are valid JSON but not records, so they fail like broken text does.
  for (const char* text : {"", "{", "[1,2]", "null", "{\"level\":"}) {
    // Without this, the error from the previous text would satisfy the check for this one.
    world.log().Clear();
    Record r = JsonUtility::FromJson<Record>(text);
    EXPECT_EQ(r.level, 1) << text;
    EXPECT_TRUE(world.log().Contains(LogType::Error, "JSON")) << text;
    EXPECT_FALSE(JsonUtility::TryFromJson<Record>(text).has_value());
  }
  world.log().Clear();
  // A member of the wrong type costs only itself: it draws a warning and keeps its default, and
  // the name after it is still read.
  Record typed = JsonUtility::FromJson<Record>(R"({"level":"high","name":"ok"})");
  EXPECT_EQ(typed.level, 1);
  EXPECT_EQ(typed.name, "ok");
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "level"));
}
