/*
 * Checks the global Random generator and the separate SystemRandom instances for repeatable
 * sequences, exact range ends and valid geometric samples. Tests of the global generator run in a
 * fixture that puts its state back, and they seed or set the state before drawing. StateYielding
 * works backwards from a wanted output to a state, so the ends of a range can be hit on purpose.
 * SystemRandom objects hold their own sequence and use no fixture. With fixed seeds the
 * statistical checks give the same result on each run.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <set>
#include <type_traits>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/math/Random.h"

namespace engine {
namespace {

// Restores the global generator so other tests see the sequence they expect.
class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = Random::state(); }
  // GoogleTest calls this even when an ASSERT has left the test body early, so the state is
  // restored on failure too.
  void TearDown() override { Random::set_state(saved_); }

  // A state whose next 32-bit output is `output` (xoshiro128** scrambles only s[1]).
  static Random::State StateYielding(std::uint32_t output) {
    // The output is rotl(s1 * 5, 7) * 9 modulo 2^32, undone here from the outside in. The
    // constants are the inverses of 9 and 5: 9 * 0x38E38E39 = 2^33 + 1, which leaves 1 in 32 bits,
    // and 5 * 0xCCCCCCCD = 2^34 + 1 does too.
    const std::uint32_t inv9 = 0x38E38E39u, inv5 = 0xCCCCCCCDu;
    const std::uint32_t t = output * inv9;
    const std::uint32_t s1 = ((t >> 7) | (t << 25)) * inv5;
    // The leading 1 keeps the state valid when output is 0: s1 is then 0 as well, and set_state
    // rejects a state of all zeros.
    return {1u, s1, 0u, 0u};
  }

 private:
  Random::State saved_;
};

// Mixes floats, integers and a sphere sample, so a change in what any of them draws from the
// generator shifts the values compared.
std::vector<float> Draw(int seed) {
  Random::InitState(seed);
  std::vector<float> out;
  for (int i = 0; i < 5; ++i) out.push_back(Random::value());
  for (int i = 0; i < 5; ++i) out.push_back(static_cast<float>(Random::Range(0, 1000)));
  const Vector3 p = Random::insideUnitSphere();
  out.insert(out.end(), {p.x, p.y, p.z});
  return out;
}

TEST_F(RandomTest, SameSeedSameSequence) {
  EXPECT_EQ(Draw(42), Draw(42));
  EXPECT_NE(Draw(42), Draw(43));
  EXPECT_NE(Draw(0), Draw(-1));
}

TEST_F(RandomTest, SequenceIsFixedAcrossPlatforms) {
  // Integer outputs depend only on the generator, so these hold on every platform.
  Random::InitState(12345);
  std::array<int, 8> got{};
  // The numbers depend on the seeding, the generator and the way Range maps bits to an integer;
  // changing any of the three alters the sequence for existing seeds.
  for (int& v : got) v = Random::Range(0, 1000000);
  const std::array<int, 8> expected = {538890, 581685, 478554, 941220, 295183, 117340, 336049, 802605};
  EXPECT_EQ(got, expected);
}

TEST_F(RandomTest, StateSaveAndRestoreRepeats) {
  Random::InitState(7);
  // One draw first, so that the saved state lies in the middle of a sequence and not right after
  // seeding.
  Random::Range(0, 10);
  const Random::State s = Random::state();
  const float a = Random::value();
  const int b = Random::Range(-50, 50);
  Random::set_state(s);
  EXPECT_EQ(Random::value(), a);
  EXPECT_EQ(Random::Range(-50, 50), b);
  LogCapture log;
  // xoshiro can never leave the all-zero state and would return 0 forever.
  Random::set_state({0, 0, 0, 0});  // rejected
  EXPECT_NE(Random::state(), (Random::State{0, 0, 0, 0}));
  EXPECT_TRUE(log.Contains(LogType::Error, "all-zero state"));
}

TEST_F(RandomTest, IntRangeExcludesMaxAndSwapsLikeTheEngine) {
  struct Case {
    int min, max, lo, hi;  // every result in [lo, hi], and both ends seen
  };
  // The first argument is included and the second excluded, whichever is larger: (10, 5) yields 6
  // to 10, and (1, 0) only 1. Equal arguments return that value.
  const Case cases[] = {{0, 3, 0, 2}, {-2, 2, -2, 1}, {10, 5, 6, 10}, {0, 1, 0, 0}, {5, 5, 5, 5}, {1, 0, 1, 1}};
  Random::InitState(99);
  for (const auto& c : cases) {
    // No row has more than five possible values, so 2000 draws are ample to see them all, and the
    // set proves that there are no gaps.
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.lo) << c.min << ".." << c.max;
      ASSERT_LE(v, c.hi) << c.min << ".." << c.max;
      seen.insert(v);
    }
    EXPECT_EQ(*seen.begin(), c.lo) << c.min << ".." << c.max;
    EXPECT_EQ(*seen.rbegin(), c.hi) << c.min << ".." << c.max;
    EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1) << c.min << ".." << c.max;
  }
  for (int i = 0; i < 100; ++i) {
    const int wide = Random::Range(INT_MIN, INT_MAX);  // no overflow in the span
    EXPECT_LT(wide, INT_MAX);
  }
}

TEST_F(RandomTest, FloatRangeIncludesBothEnds) {
  // All bits set must map to the upper end exactly and all bits clear to the lower one, cases that
  // random draws would hardly ever reach. A draw advances the state, so it is set again before
  // each check.
  Random::set_state(StateYielding(0xFFFFFFFFu));
  EXPECT_EQ(Random::Range(2.0f, 5.0f), 5.0f);
  Random::set_state(StateYielding(0xFFFFFFFFu));
  EXPECT_EQ(Random::value(), 1.0f);
  Random::set_state(StateYielding(0u));
  EXPECT_EQ(Random::Range(2.0f, 5.0f), 2.0f);
  Random::set_state(StateYielding(0u));
  EXPECT_EQ(Random::value(), 0.0f);

  Random::InitState(3);
  double sum = 0;
  for (int i = 0; i < 5000; ++i) {
    const float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
    const float r = Random::Range(-1.5f, 2.5f);
    ASSERT_GE(r, -1.5f);
    ASSERT_LE(r, 2.5f);
    const float swapped = Random::Range(3.0f, 1.0f);
    ASSERT_GE(swapped, 1.0f);
    ASSERT_LE(swapped, 3.0f);
  }
  // The mean of 5000 uniform values has a standard deviation of about 0.004, so 0.02 is a margin
  // of nearly five.
  EXPECT_NEAR(sum / 5000, 0.5, 0.02);
  EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);
  // The overload matters beyond the type: the float version includes its maximum and the int
  // version does not.
  static_assert(std::is_same_v<decltype(Random::Range(0, 2.5f)), float>);
  static_assert(std::is_same_v<decltype(Random::Range(0, 3)), int>);
}

TEST_F(RandomTest, GeometricSamplesStayInShape) {
  Random::InitState(11);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_LE(Random::insideUnitSphere().magnitude(), 1.0f + 1e-6f);
    ASSERT_LE(Random::insideUnitCircle().magnitude(), 1.0f + 1e-6f);
    ASSERT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
    const Quaternion q = Random::rotation(), u = Random::rotationUniform();
    ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    ASSERT_NEAR(Quaternion::Dot(u, u), 1.0f, 1e-5f);
    const Color c = Random::ColorHSV(0, 1, 0.5f, 1, 0.2f, 0.4f);
    ASSERT_EQ(c.a, 1.0f);
    // The last two arguments bound the HSV value, which equals the largest of the three colour
    // components.
    ASSERT_LE(c.maxColorComponent(), 0.4f + 1e-6f);
    ASSERT_GE(c.maxColorComponent(), 0.2f - 1e-6f);
  }
}

TEST(SystemRandom, SeededInstancesRepeatAndAreIndependent) {
  SystemRandom a(5), b(5), c(6);
  for (int i = 0; i < 20; ++i) {
    const int x = a.Next();
    EXPECT_EQ(x, b.Next());
    EXPECT_GE(x, 0);
    EXPECT_LT(x, INT_MAX);
  }
  // a has already moved on by 20 draws, so a fresh instance with seed 5 is needed to compare first
  // draws with c.
  SystemRandom d(5);
  EXPECT_NE(d.Next(), c.Next());
  SystemRandom e1, e2;  // default instances differ from each other
  EXPECT_NE(e1.Next(), e2.Next());
}

TEST(SystemRandom, BoundsAndBadArguments) {
  SystemRandom r(1);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.Next(-3, 3);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 3);
    seen.insert(v);
    const int w = r.Next(10);
    ASSERT_GE(w, 0);
    ASSERT_LT(w, 10);
    const double d = r.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    const float f = r.NextSingle();
    ASSERT_GE(f, 0.0f);
    ASSERT_LT(f, 1.0f);
  }
  EXPECT_EQ(seen.size(), 6u);
  LogCapture log;
  // An empty range is a valid request and returns the minimum without logging.
  EXPECT_EQ(r.Next(0), 0);
  EXPECT_EQ(r.Next(4, 4), 4);
  EXPECT_EQ(log.Count(), 0);
  // A negative maximum or reversed bounds are errors, unlike in Random::Range, which accepts
  // reversed bounds: one message each, and 0 or the minimum as the result.
  EXPECT_EQ(r.Next(-1), 0);
  EXPECT_EQ(r.Next(5, 3), 5);
  EXPECT_EQ(log.Count(LogType::Error), 2);
  std::array<std::uint8_t, 7> bytes1{}, bytes2{};
  SystemRandom(9).NextBytes(bytes1);
  SystemRandom(9).NextBytes(bytes2);
  EXPECT_EQ(bytes1, bytes2);
  // Rules out a NextBytes that writes nothing, which would pass the comparison above with two
  // untouched arrays.
  EXPECT_NE(bytes1, (std::array<std::uint8_t, 7>{}));
}

}  // namespace
}  // namespace engine
