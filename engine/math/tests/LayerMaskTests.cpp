/*
 * Checks the mapping between layer names and indices, and the bit masks built from it, where layer
 * n is bit n. The name table is static state shared by all tests, so the fixture resets it after
 * each one; without that, renamed layers would leak into later tests.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"

namespace engine {
namespace {

class LayerMaskTest : public ::testing::Test {
 protected:
  void TearDown() override { LayerMask::ResetLayerNames(); }
};

TEST_F(LayerMaskTest, BuiltInLayerTable) {
  struct Case {
    const char* name;
    int layer;
  };
  const Case cases[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4},
                        {"UI", 5},      {"default", -1},      {"Nope", -1},         {"", -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
    // Unknown names give -1, which has no reverse lookup to compare. Matching is case-sensitive,
    // as "default" shows.
    if (c.layer >= 0) {
      EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
    }
  }
  for (int layer : {3, 6, 31, 32, -1, 1000}) EXPECT_EQ(LayerMask::LayerToName(layer), "") << layer;
}

TEST_F(LayerMaskTest, GetMaskIgnoresUnknownNames) {
  EXPECT_EQ(LayerMask::GetMask({"Default", "Water"}), 1 | 16);
  // Bits are combined with OR, so naming UI twice still gives 1 << 5 = 32, and an unknown name
  // adds nothing.
  EXPECT_EQ(LayerMask::GetMask({"UI", "Missing", "UI"}), 32);
  EXPECT_EQ(LayerMask::GetMask("TransparentFX", "Ignore Raycast"), 2 | 4);
  EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{"Water", "nothing"}), 16);
  EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{}), 0);
}

TEST_F(LayerMaskTest, ProjectTableReplacesTheDefault) {
  EXPECT_TRUE(LayerMask::SetLayerName(8, "Player"));
  EXPECT_TRUE(LayerMask::SetLayerName(31, "Top"));
  {
    // Valid indices are 0 to 31, one per bit of the mask. Each rejected call must log one error,
    // and the scope limits the capture to these two calls.
    LogCapture log;
    EXPECT_FALSE(LayerMask::SetLayerName(32, "TooFar"));
    EXPECT_FALSE(LayerMask::SetLayerName(-1, "Negative"));
    EXPECT_EQ(log.Count(LogType::Error), 2);
  }
  EXPECT_EQ(LayerMask::NameToLayer("Player"), 8);
  // Layer 31 is the sign bit, so the expected value is built unsigned and then cast; as an int it
  // is negative.
  EXPECT_EQ(LayerMask::GetMask({"Player", "Top"}), static_cast<int>((1u << 8) | (1u << 31)));
  EXPECT_EQ(LayerMask::NameToLayer("TooFar"), -1);

  std::array<std::string, 32> table;
  table[0] = "Default";
  table[9] = "Enemy";
  // Replaces the whole table instead of merging, so both Player and the built-in Water disappear
  // until the reset.
  LayerMask::SetLayerNames(table);
  EXPECT_EQ(LayerMask::NameToLayer("Enemy"), 9);
  EXPECT_EQ(LayerMask::NameToLayer("Player"), -1);
  EXPECT_EQ(LayerMask::NameToLayer("Water"), -1);
  LayerMask::ResetLayerNames();
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
}

TEST_F(LayerMaskTest, ConvertsToAndFromInt) {
  LayerMask mask = LayerMask::GetMask({"Default", "UI"});
  const int bits = mask;
  EXPECT_EQ(bits, 33);
  EXPECT_NE(mask & (1 << LayerMask::NameToLayer("UI")), 0);
  EXPECT_EQ(mask & (1 << LayerMask::NameToLayer("Water")), 0);
  // All 32 bits set reads as -1 in a signed int.
  mask = ~0;
  EXPECT_EQ(mask.value, -1);
  EXPECT_EQ(LayerMask().value, 0);
}

}  // namespace
}  // namespace engine
