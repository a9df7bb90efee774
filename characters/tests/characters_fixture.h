#pragma once
// Shared set-up of the character tests: a fresh world with the game's layers and types, the player
// level under the test's control, and stats assets built in code.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "characters/CharacterTypes.h"
#include "characters/combat/Cooldown.h"
#include "characters/combat/ICooldown.h"
#include "characters/vitals/CharacterStats.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/CoreTypes.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/testing/TestWorld.h"

namespace game::character_test {

// A cooldown as a component, as the scenes attach them.
class CooldownComponent : public engine::MonoBehaviour, public ICooldown {
 public:
  bool IsReady() const override { return c.IsReady(); }
  void SetDuration(float ms) override { c.SetDuration(ms); }
  void Restart() override { c.Restart(); }
  float Reduce(float ms) override { return c.Reduce(ms); }
  Cooldown c;
};

inline std::optional<uint32_t>& TestPlayerLevel() {
  static std::optional<uint32_t> level = 0u;
  return level;
}

class CharacterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.UseProjectLayers());
    RegisterCoreTypes();
    RegisterCharacterTypes();
    TestPlayerLevel() = 0u;
    LevelledVitals::SetPlayerLevelSource([] { return TestPlayerLevel(); });
  }
  void TearDown() override { LevelledVitals::SetPlayerLevelSource(nullptr); }

  CharacterStats* Stats(float maxHealth, float damage = 0.f, float resistance = 0.f, float extra = 0.f,
                        LevelFactors factors = {}) {
    auto* s = engine::ScriptableObject::CreateInstance<CharacterStats>();
    s->MAXHealth = maxHealth;
    s->BaseDamage = damage;
    s->BaseResistance = resistance;
    s->BaseExtraStat = extra;
    s->Factors = factors;
    return s;
  }
  // Vitals reset from the stats (as when they wake with the asset set).
  LevelledVitals* Vitals(engine::GameObject* go, CharacterStats* stats) {
    auto* v = go->AddComponent<LevelledVitals>();
    v->stats = stats;
    v->ResetFromStats();
    return v;
  }
  LevelledVitals* Vitals(CharacterStats* stats, const char* name = "Character") {
    return Vitals(world.Spawn(name), stats);
  }

  engine::test::TestWorld world;
};

}  // namespace game::character_test
