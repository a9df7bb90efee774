#pragma once
// A character's base values and their growth with the player level (the "Stats/Character" asset).
#include "engine/core/Archive.h"
#include "engine/core/Assets.h"
#include "engine/core/Ref.h"

namespace game {

class AttackDefinition;

// Per-level growth of each stat: 0 keeps the base value, 0.1 adds 10 % of the base per level.
struct LevelFactors {
  float HealthFactor = 0.f;
  float DamageFactor = 0.f;
  float ResistanceFactor = 0.f;
  float ExtraStatFactor = 0.f;

  void Serialize(engine::Archive& a) {
    a("HealthFactor", HealthFactor);
    a("DamageFactor", DamageFactor);
    a("ResistanceFactor", ResistanceFactor);
    a("ExtraStatFactor", ExtraStatFactor);
  }
};

// One stat's factor and its multiplier at a level: level × factor + 1.
struct LevelScaledValue {
  float Factor = 0.f;
  float Value = 1.f;

  LevelScaledValue() = default;
  LevelScaledValue(float factor, int level) : Factor(factor), Value(static_cast<float>(level) * factor + 1.f) {}
};

// The player level and each stat's multiplier at the level before it.
struct LevelInfo {
  int Level = 0;
  LevelScaledValue Health, Damage, Resistance, ExtraStat;
};

class CharacterStats : public engine::ScriptableObject {
 public:
  static constexpr const char* kMenuPath = "Stats/Character";
  static constexpr const char* kDefaultName = "NewStats";

  engine::Ref<AttackDefinition> Attack;  // may be empty
  float MAXHealth = 0.f;
  float BaseDamage = 0.f;
  float BaseResistance = 0.f;
  float BaseExtraStat = 0.f;
  LevelFactors Factors;

  void Serialize(engine::Archive& a) override;
};

}  // namespace game
