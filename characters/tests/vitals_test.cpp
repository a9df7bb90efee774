// Levelled vitals: level scaling and the level record, health changes and their events, the
// damage bonus at low health and the compounding percentage upgrades.
#include <cmath>
#include <string>
#include <vector>

#include "characters/tests/characters_fixture.h"
#include "engine/core/Debug.h"

namespace game::character_test {
namespace {

using engine::LogType;

// Adds nothing to the shared fixture; the type gives these tests their own suite name.
class VitalsTest : public CharacterTest {};

// Each stat becomes base x (1 + factor x level). At level 2 a resistance of 3 with factor 1 gives
// 3 x 3 = 9, and an extra stat of 2 with factor 2 gives 2 x 5 = 10.
TEST_F(VitalsTest, LevelScalingGrowsEachStatByItsFactor) {
  struct Case {
    const char* what;
    LevelFactors factors;
    uint32_t level;
    float maxHealth, damage, resistance, extra;
  };
  const Case cases[] = {
      {"factors 0 keep the base values", {0.f, 0.f, 0.f, 0.f}, 7, 100.f, 10.f, 3.f, 2.f},
      {"health factor 0.1 at level 5", {0.1f, 0.f, 0.f, 0.f}, 5, 150.f, 10.f, 3.f, 2.f},
      {"each stat its own factor", {0.5f, 0.5f, 1.f, 2.f}, 2, 200.f, 20.f, 9.f, 10.f},
      {"level 0 is the base", {0.5f, 0.5f, 1.f, 2.f}, 0, 100.f, 10.f, 3.f, 2.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPlayerLevel() = c.level;
    LevelledVitals* v = Vitals(Stats(100.f, 10.f, 3.f, 2.f, c.factors));
    std::vector<float> maxRaised, healthRaised;
    v->AddMaxHealthChanged([&](float m) { maxRaised.push_back(m); });
    v->AddHealthChanged([&](float h) { healthRaised.push_back(h); });
    // The wound makes the refill visible. Its own health event is cleared next, so the lists hold
    // what ApplyLevel raised.
    v->TakeDamage(40.f);
    healthRaised.clear();
    v->ApplyLevel();
    EXPECT_FLOAT_EQ(v->MaxHealth(), c.maxHealth);
    EXPECT_FLOAT_EQ(v->Damage(), c.damage);
    EXPECT_FLOAT_EQ(v->Resistance(), c.resistance);
    EXPECT_FLOAT_EQ(v->ExtraStat(), c.extra);
    EXPECT_FLOAT_EQ(v->CurrentHealth(), c.maxHealth);  // refilled
    // One event per call, also in the rows where the maximum stays at 100.
    EXPECT_EQ(maxRaised, std::vector<float>{c.maxHealth});
    EXPECT_EQ(healthRaised, std::vector<float>{c.maxHealth});
  }
}

// The record is one level behind the stats. At level 3 it holds 1 + 0.5 x 2 = 2, while the maximum
// uses level 3 itself: 100 x 2.5 = 250.
TEST_F(VitalsTest, TheLevelRecordHoldsTheMultipliersOfTheLevelBefore) {
  struct Case {
    const char* what;
    // Unsigned, so level 0 minus one would wrap to a huge number; the last row expects the record
    // to stay at 1.
    uint32_t level;
    float recordValue;  // every stat's factor is 0.5
    float maxHealth;
  };
  const Case cases[] = {
      {"level 1: every value 1.0 while the stats use level 1", 1, 1.f, 150.f},
      {"level 3: the values of level 2", 3, 2.f, 250.f},
      {"level 0 does not wrap below zero", 0, 1.f, 100.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPlayerLevel() = c.level;
    LevelledVitals* v = Vitals(Stats(100.f, 10.f, 2.f, 1.f, {0.5f, 0.5f, 0.5f, 0.5f}));
    std::vector<LevelInfo> records;
    v->LevelInfoChanged.Add([&](const LevelInfo& info) { records.push_back(info); });
    v->TakeDamage(60.f);
    v->InitWithLevelInfo();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Level, static_cast<int>(c.level));
    // The four stats share the factor 0.5, so one expected value serves them all although their
    // bases differ.
    for (const LevelScaledValue& value : {records[0].Health, records[0].Damage, records[0].Resistance, records[0].ExtraStat}) {
      EXPECT_FLOAT_EQ(value.Factor, 0.5f);
      EXPECT_FLOAT_EQ(value.Value, c.recordValue);
    }
    EXPECT_FLOAT_EQ(v->MaxHealth(), c.maxHealth);
    EXPECT_FLOAT_EQ(v->CurrentHealth(), c.maxHealth);
  }
}

// The factors of 1 are there to expose a level applied by mistake: from level 1 on, the 80 health
// would be at least doubled.
TEST_F(VitalsTest, TheResetAloneGivesTheBaseValuesAndFullHealth) {
  LevelledVitals* v = Vitals(Stats(80.f, 6.f, 1.f, 4.f, {1.f, 1.f, 1.f, 1.f}));
  EXPECT_FLOAT_EQ(v->MaxHealth(), 80.f);
  EXPECT_FLOAT_EQ(v->CurrentHealth(), 80.f);
  EXPECT_FLOAT_EQ(v->Damage(), 6.f);
  EXPECT_FLOAT_EQ(v->Resistance(), 1.f);
  EXPECT_FLOAT_EQ(v->ExtraStat(), 4.f);
  EXPECT_TRUE(v->IsFullHealth());
}

TEST_F(VitalsTest, WithoutTheProgressServiceOrStatsTheLevelIsNotAppliedAndTheErrorIsLogged) {
  // An empty level stands for the absent progress service.
  TestPlayerLevel() = std::nullopt;
  LevelledVitals* v = Vitals(Stats(100.f, 10.f, 0.f, 0.f, {1.f, 1.f, 0.f, 0.f}));
  v->ApplyLevel();
  v->InitWithLevelInfo();
  // One error for each of the two calls. The count runs on through the test, so the vitals without
  // stats below bring it to 3.
  EXPECT_EQ(world.log().Count(LogType::Error), 2);
  EXPECT_FLOAT_EQ(v->MaxHealth(), 100.f);

  LevelledVitals* bare = world.Spawn("Bare")->AddComponent<LevelledVitals>();
  bare->ApplyLevel();
  EXPECT_EQ(world.log().Count(LogType::Error), 3);
  EXPECT_FLOAT_EQ(bare->MaxHealth(), 0.f);
}

// The two ways of changing health have different limits. Damage stops at 0, while AddHealth is cut
// off at the maximum but not at 0, so adding -10 to 5 leaves -5.
TEST_F(VitalsTest, HealthChangesClampAndAnnounceTheNewHealth) {
  enum class Op { Damage, Add, Heal };
  struct Case {
    const char* what;
    float health;  // of a maximum of 100
    bool invulnerable;
    Op op;
    float amount;
    float expected;
    // The exact list of raised values; an empty one means that no event may come at all.
    std::vector<float> raised;
  };
  const Case cases[] = {
      {"damage", 50.f, false, Op::Damage, 20.f, 30.f, {30.f}},
      {"damage beyond the health leaves 0", 20.f, false, Op::Damage, 30.f, 0.f, {0.f}},
      {"invulnerable: nothing changes, nothing is raised", 50.f, true, Op::Damage, 20.f, 50.f, {}},
      {"add clamps at the maximum", 90.f, false, Op::Add, 30.f, 100.f, {100.f}},
      {"add on a full character raises the maximum", 100.f, false, Op::Add, 5.f, 100.f, {100.f}},
      {"add ignores invulnerability", 40.f, true, Op::Add, 5.f, 45.f, {45.f}},
      {"add works at 0 health", 0.f, false, Op::Add, 10.f, 10.f, {10.f}},
      {"a negative add goes below 0", 5.f, false, Op::Add, -10.f, -5.f, {-5.f}},
      {"heal", 40.f, false, Op::Heal, 25.f, 65.f, {65.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelledVitals* v = Vitals(Stats(100.f));
    // The starting health is reached by damage, so it has to happen before SetInvulnerable;
    // afterwards the damage would be refused and health would stay at 100.
    if (c.health < 100.f) v->TakeDamage(100.f - c.health);
    v->SetInvulnerable(c.invulnerable);
    std::vector<float> raised;
    // Subscribed after the preparation, so the wound above is not counted.
    v->AddHealthChanged([&](float h) { raised.push_back(h); });
    switch (c.op) {
      case Op::Damage: v->TakeDamage(c.amount); break;
      case Op::Add: v->AddHealth(c.amount); break;
      case Op::Heal: v->Heal(c.amount, true); break;
    }
    EXPECT_FLOAT_EQ(v->CurrentHealth(), c.expected);
    EXPECT_EQ(raised, c.raised);
  }
  EXPECT_EQ(world.log().Count(LogType::Error), 0);  // a heal without particles is silent
}

// The comparison includes the threshold itself, and 21 of 70 must count as 30 % in spite of float
// division. At 30.1 % there is no bonus, so the percentage is not rounded to a whole number.
TEST_F(VitalsTest, TheBonusAppliesAtOrBelowItsThresholdWithWholePercentagesExact) {
  struct Case {
    const char* what;
    float maxHealth, health;
    float threshold;
    // The two differ in one row: with threshold 0 at 0 health, GetDamage leaves the bonus out and
    // gives 10, while the unguarded form applies it and gives 20.
    float guarded, unguarded;  // damage 10, bonus multiplier 2
  };
  const Case cases[] = {
      {"exactly 30 %", 100.f, 30.f, 30.f, 20.f, 20.f},
      {"exactly 30 % of 300", 300.f, 90.f, 30.f, 20.f, 20.f},
      {"exactly 30 % of 70", 70.f, 21.f, 30.f, 20.f, 20.f},
      {"30.1 %", 100.f, 30.1f, 30.f, 10.f, 10.f},
      {"threshold 0 at 0 %", 100.f, 0.f, 0.f, 10.f, 20.f},
      {"threshold 0 at 10 %", 100.f, 10.f, 0.f, 10.f, 10.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelledVitals* v = Vitals(Stats(c.maxHealth, 10.f));
    v->TakeDamage(c.maxHealth - c.health);
    v->SetDamageBonus(c.threshold, 100.f);
    EXPECT_FLOAT_EQ(v->GetDamage(), c.guarded);
    EXPECT_FLOAT_EQ(v->GetDamageUnguarded(), c.unguarded);
  }
}

TEST_F(VitalsTest, APercentageOfAZeroMaximumIsZero) {
  LevelledVitals* v = Vitals(Stats(0.f, 10.f));
  // Dividing 0 by 0 would give NaN, which fails each comparison with a threshold, and the bonus
  // would silently drop out.
  EXPECT_EQ(v->HealthPercent(), 0.f);
  v->SetDamageBonus(30.f, 100.f);
  EXPECT_FLOAT_EQ(v->GetDamage(), 20.f);  // 0 % is at or below the threshold
  EXPECT_FALSE(std::isnan(v->GetDamageUnguarded()));
}

TEST_F(VitalsTest, TheDamageBonusTruncatesItsThresholdAndGrowsItsMultiplier) {
  LevelledVitals* v = Vitals(Stats(100.f, 10.f));
  v->SetDamageBonus(25.9f, 50.f);
  EXPECT_EQ(v->BonusThresholdPercent(), 25);
  EXPECT_FLOAT_EQ(v->BonusMultiplier(), 1.5f);
  // The same call again: the threshold is replaced and stays 25, but the multiplier grows from 1.5
  // to 1.5 x 1.5 = 2.25.
  v->SetDamageBonus(25.9f, 50.f);
  EXPECT_FLOAT_EQ(v->BonusMultiplier(), 2.25f);
}

TEST_F(VitalsTest, PercentageIncreasesCompound) {
  LevelledVitals* v = Vitals(Stats(100.f, 10.f));
  v->IncreaseDamagePercent(10.f);
  v->IncreaseDamagePercent(10.f);
  EXPECT_FLOAT_EQ(v->Damage(), 12.1f);
  v->IncreaseAnimationMultiplierPercent(10.f);
  v->IncreaseAnimationMultiplierPercent(10.f);
  EXPECT_FLOAT_EQ(v->AnimationMultiplier(), 1.21f);

  // Down to 30 health, so that the refill by the maximum upgrade can be seen. The maximum goes
  // 100, 110, 121, with one event for each step.
  v->TakeDamage(70.f);
  std::vector<float> maxRaised, healthRaised;
  v->AddMaxHealthChanged([&](float m) { maxRaised.push_back(m); });
  v->AddHealthChanged([&](float h) { healthRaised.push_back(h); });
  v->IncreaseMaxHealthPercent(10.f);
  v->IncreaseMaxHealthPercent(10.f);
  EXPECT_FLOAT_EQ(v->MaxHealth(), 121.f);
  EXPECT_FLOAT_EQ(v->CurrentHealth(), 121.f);  // refilled although wounded
  EXPECT_EQ(maxRaised.size(), 2u);
  EXPECT_FLOAT_EQ(healthRaised.back(), 121.f);
  v->ClearMaxHealthChanged();
  // Raising by hand after the clear must reach nobody, so the count stays at the two events of the
  // upgrades.
  v->RaiseMaxHealthChanged();
  EXPECT_EQ(maxRaised.size(), 2u);
}

}  // namespace
}  // namespace game::character_test
