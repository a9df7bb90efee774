// The damage rule of the attack assets, the finisher option, the attack types and Apply.
#include <cmath>
#include <string>
#include <vector>

#include "characters/combat/AttackDefinition.h"
#include "characters/tests/characters_fixture.h"
#include "characters/tests/receivers.h"
#include "engine/core/Debug.h"

namespace game::character_test {
namespace {

using engine::LogType;
using engine::Random;

class DamageRuleTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    // The finisher settings are static, so they are reset before and after each test. A test that
    // switches the finisher on would otherwise change the damage in the next one.
    FinisherOption::Reset();
    HeardLog().clear();
  }
  void TearDown() override {
    FinisherOption::Reset();
    CharacterTest::TearDown();
  }
  // The critical chance is a fraction from 0 to 1, unlike the finisher's chance, which is in
  // percent. With the default chance of 0 and equal minimum and maximum, the damage no longer
  // depends on the random draws.
  template <class T = AttackDefinitionVariant>
  T* Attack(float minDamage, float maxDamage, float chance = 0.f, float multiplier = 2.f) {
    auto* a = engine::ScriptableObject::CreateInstance<T>();
    a->MinDamage = minDamage;
    a->MaxDamage = maxDamage;
    a->CriticalChance = chance;
    a->CriticalMultiplier = multiplier;
    return a;
  }
};

TEST_F(DamageRuleTest, TheRuleAddsTheVariationSubtractsResistanceAndKeepsTheMinimum) {
  struct Case {
    const char* what;
    float minDamage, maxDamage, attackerDamage, resistance;
    float amount;
  };
  // The rows trace as 10 + 5 - 3 = 12, then 1 + 2.7 - 50 = -46.3, which is raised to the minimum
  // 2.7 and cut to 2, and last 3 + 0.5 = 3.5 cut to 3. The second row shows that truncation comes
  // after the minimum, so the result can lie below MinDamage.
  const Case cases[] = {
      {"damage 10 + 5 - resistance 3", 5.f, 5.f, 10.f, 3.f, 12.f},
      {"resistance above the value: the minimum, truncated", 2.7f, 2.7f, 1.f, 50.f, 2.f},
      {"a fraction is truncated toward zero", 0.5f, 0.5f, 3.f, 0.f, 3.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelledVitals* attacker = Vitals(Stats(100.f, c.attackerDamage));
    LevelledVitals* target = Vitals(Stats(100.f, 0.f, c.resistance));
    const DamageInfo hit = Attack(c.minDamage, c.maxDamage)->ComputeDamage(attacker, target);
    EXPECT_FLOAT_EQ(hit.Amount, c.amount);
    EXPECT_FALSE(hit.IsCritical);
    EXPECT_EQ(hit.AttackType, AttackType::LongRange);
  }
}

// The test predicts each hit by making the same two draws itself, then rewinds the generator and
// lets ComputeDamage make them. Swapping the draws or adding a third would change the amount or
// the final state.
TEST_F(DamageRuleTest, EachCallDrawsTheVariationThenTheCriticalRoll) {
  LevelledVitals* attacker = Vitals(Stats(100.f, 10.f));
  for (float chance : {0.f, 0.5f, 1.f}) {
    AttackDefinitionVariant* attack = Attack(1.f, 9.f, chance, 3.f);
    int criticals = 0;
    // Seeding inside the loop gives each chance the same starting sequence and keeps the run
    // repeatable.
    Random::InitState(77);
    for (int i = 0; i < 200; ++i) {
      const Random::State before = Random::state();
      const float variation = Random::Range(1.f, 9.f);
      const bool critical = Random::value() < chance;
      const Random::State after = Random::state();
      Random::set_state(before);
      // A null target is allowed here and simply means that no resistance is subtracted.
      const DamageInfo hit = attack->ComputeDamage(attacker, nullptr);
      // The states must match even at chance 0, so the critical roll has to be drawn when it
      // cannot succeed. Skipping it would shift every later random number.
      ASSERT_EQ(Random::state(), after) << "two draws per call, chance " << chance;
      EXPECT_EQ(hit.IsCritical, critical);
      // The multiplier is applied before truncation: a variation of 4.4 gives 14.4 * 3 = 43.2, so
      // 43, whereas truncating first would give 42.
      EXPECT_FLOAT_EQ(hit.Amount, std::trunc((10.f + variation) * (critical ? 3.f : 1.f)));
      criticals += hit.IsCritical;
    }
    if (chance == 0.f) {
      EXPECT_EQ(criticals, 0);
    }
    if (chance == 1.f) {
      // Random::value() can return 1 itself, and 1 < 1 is false, so one miss is tolerated.
      EXPECT_GE(criticals, 199);  // all but a draw of exactly 1
    }
  }
}

TEST_F(DamageRuleTest, AssetsReportTheirAttackType) {
  auto* bullet = Attack(1.f, 1.f);
  EXPECT_EQ(bullet->AttackType(), 67);
  // The type is a field of the asset and can be changed per asset. The last check of this test
  // follows the new value into the DamageInfo.
  bullet->attackType = 68;
  EXPECT_EQ(bullet->AttackType(), 68);
  auto* finisher = Attack<FinisherAttackDefinition>(1.f, 1.f);
  EXPECT_EQ(finisher->AttackType(), 67);
  EXPECT_EQ(Attack<WeaponAttackDefinition>(1.f, 1.f)->AttackType(), 32);
  LevelledVitals* attacker = Vitals(Stats(100.f, 1.f));
  EXPECT_EQ(bullet->ComputeDamage(attacker, nullptr).AttackType, 68);
}

TEST_F(DamageRuleTest, TheFinisherTakesTheWholeMaximumAtItsChanceBelowItsThreshold) {
  struct Case {
    const char* what;
    float chance;
    float targetPercent;
    int finished;  // of 200 hits
  };
  // The threshold is inclusive: a target at exactly 20 % is finished and one at 25 % is not.
  const Case cases[] = {
      {"chance 0 never finishes", 0.f, 15.f, 0},
      {"chance 100 always finishes", 100.f, 15.f, 200},
      {"at the threshold", 100.f, 20.f, 200},
      {"above the threshold never", 100.f, 25.f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FinisherOption::Enabled = true;
    FinisherOption::ChancePercent = c.chance;
    FinisherOption::HealthThresholdPercent = 20.f;
    // An ordinary hit is 1 + 1 = 2, so an amount of 400 can only be the finisher.
    auto* attack = Attack<FinisherAttackDefinition>(1.f, 1.f);
    LevelledVitals* attacker = Vitals(Stats(100.f, 1.f));
    LevelledVitals* target = Vitals(Stats(400.f));
    // Leaves the wanted percentage: for 15 the damage is 400 - 60 = 340, so 60 health remains. The
    // finisher still deals 400, the maximum, and not the 60 that is left.
    target->TakeDamage(400.f - 4.f * c.targetPercent);
    int finished = 0;
    for (int i = 0; i < 200; ++i) {
      // ComputeDamage must leave the target's health alone. If it took health, the 25 % row would
      // drop from 100 to 80 after ten hits and begin to finish.
      const DamageInfo hit = attack->ComputeDamage(attacker, target);
      if (hit.Amount == 400.f) {
        ++finished;
        EXPECT_FALSE(hit.IsCritical);
        EXPECT_EQ(hit.AttackType, 67);
      } else {
        EXPECT_FLOAT_EQ(hit.Amount, 2.f);
      }
    }
    EXPECT_EQ(finished, c.finished);
  }
  // A chance of c finishes on rolls below c.
  FinisherOption::ChancePercent = 30.f;
  // With a chance of 30 the passing rolls are 0 to 29. At chance 0 even the lowest roll fails,
  // because 0 < 0 is false.
  EXPECT_TRUE(FinisherOption::RollFinisher(29));
  EXPECT_FALSE(FinisherOption::RollFinisher(30));
  FinisherOption::ChancePercent = 0.f;
  EXPECT_FALSE(FinisherOption::RollFinisher(0));
}

// The chance and threshold set here would finish even a target at full health, so only the reset
// Enabled flag keeps the damage at 1 + 1 = 2.
TEST_F(DamageRuleTest, TheFinisherIsOffUntilSwitchedOn) {
  FinisherOption::ChancePercent = 100.f;
  FinisherOption::HealthThresholdPercent = 100.f;
  LevelledVitals* attacker = Vitals(Stats(100.f, 1.f));
  LevelledVitals* target = Vitals(Stats(400.f));
  EXPECT_FLOAT_EQ(Attack<FinisherAttackDefinition>(1.f, 1.f)->ComputeDamage(attacker, target).Amount, 2.f);
}

TEST_F(DamageRuleTest, ApplyDeliversToATargetWithoutVitalsWithNoResistanceSubtracted) {
  auto* weapon = Attack<WeaponAttackDefinition>(4.f, 4.f);
  engine::GameObject* source = world.Spawn("Attacker");
  Vitals(source, Stats(100.f, 6.f));
  engine::GameObject* target = world.Spawn("Crate");
  // The damage receiver is added first on purpose: the hit receiver must still be heard before it.
  target->AddComponent<RecordingDamageReceiver>();
  target->AddComponent<RecordingHitReceiver>();
  weapon->Apply(source, target, engine::Vector3{1.f, 0.f, 0.f});
  EXPECT_EQ(HeardNames(), (std::vector<std::string>{"hit", "damage"}));
  for (const Heard& h : HeardLog()) {
    EXPECT_EQ(h.source, source);
    // The attacker's 6 plus the fixed variation of 4, with nothing subtracted because the crate
    // has no vitals.
    EXPECT_FLOAT_EQ(h.hit.Amount, 10.f);
    EXPECT_EQ(h.hit.AttackType, 32);
  }
}

TEST_F(DamageRuleTest, ApplyWithoutSourceVitalsOrObjectsIsAnErrorAndDeliversNothing) {
  auto* weapon = Attack<WeaponAttackDefinition>(4.f, 4.f);
  engine::GameObject* source = world.Spawn("NoVitals");
  engine::GameObject* target = world.Spawn("Target");
  target->AddComponent<RecordingHitReceiver>();
  weapon->Apply(source, target, {});
  weapon->Apply(nullptr, target, {});
  weapon->Apply(source, nullptr, {});
  EXPECT_TRUE(HeardLog().empty());
  // One error for each of the three calls: a source without vitals, a null source and a null
  // target.
  EXPECT_EQ(world.log().Count(LogType::Error), 3);
  // Computing without an attacker is not fatal: it yields an amount of 0 and logs the fourth
  // error.
  EXPECT_EQ(Attack(1.f, 1.f)->ComputeDamage(nullptr, nullptr).Amount, 0.f);
  EXPECT_EQ(world.log().Count(LogType::Error), 4);
}

}  // namespace
}  // namespace game::character_test
