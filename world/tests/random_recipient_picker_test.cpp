// The scene's lottery for one payload: draws by the number of askers still to come, once only.
#include <gtest/gtest.h>

#include <array>

#include "engine/math/Random.h"
#include "engine/testing/TestWorld.h"
#include "world/WorldTypes.h"
#include "world/objects/RandomRecipientPicker.h"

namespace game {
namespace {

// Plays the draw of RandomRecipientPicker with pickers that hold two payload assets, a chance, a
// guarantee flag and a number of registered askers. The tests call TryTake in turn and tell a win
// from a miss by whether the returned list is empty. Where the outcome depends on chance, the
// generator is seeded per round, so a failing seed fails again on the next run. Pickers made in
// loops are destroyed before the next round begins.
class PickerTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterWorldTypes(); }
  RandomRecipientPicker* Picker(float chance, bool guaranteed, int askers) {
    auto* p = world.Add<RandomRecipientPicker>("Picker");
    p->handoutList = {engine::AssetReferenceGameObject("drops/Coin"), engine::AssetReferenceGameObject("drops/Gem")};
    p->handoutChance = chance;
    p->guaranteeHandout = guaranteed;
    for (int i = 0; i < askers; ++i) p->Register();
    return p;
  }
  engine::test::TestWorld world;
};

TEST_F(PickerTest, AnAskAfterTheHandOutIsEmptyAndCountsNothing) {
  RandomRecipientPicker* p = Picker(1.f, false, 3);
  p->participantCount = 1;  // the last one: p = 1
  EXPECT_EQ(p->TryTake().size(), 2u);
  EXPECT_TRUE(p->handedOut);
  // The successful take brought the count from 1 to 0, so these two registrations make it 2. The
  // empty ask below must leave it at 2.
  p->Register();
  p->Register();
  EXPECT_TRUE(p->TryTake().empty());
  EXPECT_EQ(p->participantCount, 2);
  EXPECT_EQ(RandomRecipientPicker::Instance(), p);
}

TEST_F(PickerTest, AskersBeyondTheRegisteredOnesDrawAsTheLast) {
  struct Case {
    float chance;
    bool guaranteed;
    bool handedOut;
  };
  // No participant left: the count is taken as 1, so p is the chance (plain) or 1 (guaranteed).
  for (const Case& c : {Case{1.f, false, true}, Case{0.f, false, false}, Case{0.f, true, true}}) {
    for (int seed = 0; seed < 20; ++seed) {
      engine::Random::InitState(seed);
      RandomRecipientPicker* p = Picker(c.chance, c.guaranteed, 0);
      EXPECT_EQ(!p->TryTake().empty(), c.handedOut) << c.chance << " " << c.guaranteed;
      // No frame runs inside this loop, so the picker is removed at once and not by a deferred
      // destroy.
      engine::Object::DestroyImmediate(p->gameObject());
    }
  }
}

TEST_F(PickerTest, ThreeAskersShareOnePayloadByOneThirdThenAHalfThenAll) {
  std::array<int, 3> winners{};
  const int trials = 3000;
  for (int t = 0; t < trials; ++t) {
    engine::Random::InitState(1000 + t);
    RandomRecipientPicker* p = Picker(1.f, false, 3);
    int got = 0, who = -1;
    for (int asker = 0; asker < 3; ++asker)
      if (!p->TryTake().empty()) {
        ++got;
        who = asker;
      }
    ASSERT_EQ(got, 1) << "exactly one asker gets it";
    ++winners[static_cast<size_t>(who)];
    engine::Object::DestroyImmediate(p->gameObject());
  }
  // The three shares are equal: 1/3, then 2/3 * 1/2 = 1/3, then the remaining 1/3. With 3000
  // trials each asker may win 850 to 1150 times, 1000 give or take 150.
  for (int w : winners) EXPECT_NEAR(w, trials / 3, trials / 20);
}

TEST_F(PickerTest, AChanceOfZeroNeverHandsOutAndAGuaranteeReachesTheLastAsker) {
  for (int seed = 0; seed < 50; ++seed) {
    engine::Random::InitState(seed);
    RandomRecipientPicker* never = Picker(0.f, false, 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(never->TryTake().empty());
    RandomRecipientPicker* sure = Picker(0.f, true, 4);
    int got = 0;
    for (int i = 0; i < 4; ++i) got += sure->TryTake().empty() ? 0 : 1;
    EXPECT_EQ(got, 1) << "the last expected asker gets it if nobody did";
    engine::Object::DestroyImmediate(never->gameObject());
    engine::Object::DestroyImmediate(sure->gameObject());
  }
}

}  // namespace
}  // namespace game
