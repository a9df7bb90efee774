#pragma once
// Attack assets: the damage range, critical roll, reach and interval of one kind of attack, and the
// damage rule that turns them into one hit from the attacker's and the target's vitals.
#include "characters/DamageInfo.h"
#include "characters/combat/AttackType.h"
#include "engine/addressables/Addressables.h"
#include "engine/core/Archive.h"
#include "engine/core/Assets.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
}

namespace game {

class LevelledVitals;

class AttackDefinition : public engine::ScriptableObject {
 public:
  float AttackInterval = 0.f;  // ms between two attacks
  float AttackRange = 0.f;     // world units
  float MinDamage = 0.f;       // low end of the variation and the least a hit takes
  float MaxDamage = 0.f;
  float CriticalChance = 0.f;  // 0 … 1
  float CriticalMultiplier = 0.f;

  // 1.
  virtual int AttackType() const = 0;
  // 2. The damage rule. Draws the variation, then the critical roll, from the shared generator on
  // every call. The attacker must be given (null: an error and an empty hit); the target may be null.
  virtual DamageInfo ComputeDamage(const LevelledVitals* attacker, const LevelledVitals* target) const;
  // 3. Called by the vitals that carry the asset when they wake.
  virtual void Initialize() {}

  void Serialize(engine::Archive& a) override;
};

// The bullet asset ("Attack/Bullet").
class AttackDefinitionVariant : public AttackDefinition {
 public:
  engine::AssetReference projectilePrefab;
  float ProjectileSpeed = 0.f;
  float MaxDistance = 0.f;
  int PoolSize = 0;
  bool PoolCanGrow = false;
  int attackType = 0;  // 0: LongRange

  int AttackType() const override { return attackType != 0 ? attackType : AttackType::LongRange; }
  void Serialize(engine::Archive& a) override;
};

// The option every finisher asset shares: at or below the threshold, a chance in percent of taking
// the target's whole maximum health. Off until the player's upgrade switches it on.
struct FinisherOption {
  static inline bool Enabled = false;
  static inline float ChancePercent = 0.f;
  static inline float HealthThresholdPercent = 0.f;

  // Chance c finishes c times in 100: a roll of 0 … 99 below c.
  static bool RollFinisher(int roll) { return static_cast<float>(roll) < ChancePercent; }
  static void Reset() {
    Enabled = false;
    ChancePercent = 0.f;
    HealthThresholdPercent = 0.f;
  }
};

// The player's bullet asset ("Attack/Player/Bullet"): the finisher option first, then the rule.
class FinisherAttackDefinition : public AttackDefinitionVariant {
 public:
  DamageInfo ComputeDamage(const LevelledVitals* attacker, const LevelledVitals* target) const override;
};

// The melee weapon asset ("Attack/Weapon").
class WeaponAttackDefinition : public AttackDefinition {
 public:
  int AttackType() const override { return AttackType::Weapon; }
  // Computes the hit from the source's vitals and the target's (when it has them) and delivers it
  // to the target's receivers. A missing source, target or source vitals is an error; nothing is
  // delivered then.
  void Apply(engine::GameObject* source, engine::GameObject* target, const engine::Vector3& point) const;
};

}  // namespace game
