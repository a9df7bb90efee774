#pragma once
// A character's health and stats, scaled by the player level as (level × factor + 1) × base value.
// Health moves only through TakeDamage, AddHealth and Heal, and every change is announced; health 0
// is how the damage receivers see a dead character (this component keeps taking heals and damage).
#include <cstdint>
#include <optional>

#include "characters/vitals/CharacterStats.h"
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class AttackDefinition;

class LevelledVitals : public engine::MonoBehaviour {
 public:
  // The player level the stats follow; nullopt when the progress service is missing. The game's
  // source is the progress hub's experience record; a test may put another in its place.
  using PlayerLevelSource = std::optional<uint32_t> (*)();
  static void SetPlayerLevelSource(PlayerLevelSource source);
  static std::optional<uint32_t> ReadPlayerLevel();

  engine::Event<float> HealthChanged;     // with the new current health
  engine::Event<float> MaxHealthChanged;  // with the maximum health
  engine::Event<const LevelInfo&> LevelInfoChanged;

  engine::Ref<CharacterStats> stats;
  engine::Ref<engine::ParticleSystem> healParticles;  // may be empty

  void Awake() override { ResetFromStats(); }
  void Serialize(engine::Archive& a) override;

  // Base values of the stats asset, full health, the attack initialised; no event.
  void ResetFromStats();
  // Reset, then the player level's scaling; the maximum is announced and health refilled.
  void ApplyLevel();
  // The player level's scaling without a reset; the maximum is announced, health refilled with
  // particles, and the record (multipliers of the level before) raised.
  void InitWithLevelInfo();
  // The four stats from base values and the factors at a level; no event, no refill.
  void ApplyLevelFactors(const LevelFactors& factors, int level);

  // Does nothing while invulnerable; clamps at 0.
  void TakeDamage(float amount);
  // Ignores invulnerability; clamps at the maximum only.
  void AddHealth(float amount);
  void Heal(float amount, bool withParticles);
  void PlayHealParticles();

  bool IsFullHealth() const;
  // Current health as a percentage of the maximum, whole percentages exact; 0 when the maximum is 0.
  float HealthPercent() const;
  // Damage, times the bonus multiplier when the bonus threshold is set and health is at or below it.
  float GetDamage() const;
  // The same without the test that a threshold is set (threshold 0 applies at 0 % health).
  float GetDamageUnguarded() const;

  int AddHealthChanged(std::function<void(float)> handler) { return HealthChanged.Add(std::move(handler)); }
  int AddMaxHealthChanged(std::function<void(float)> handler) { return MaxHealthChanged.Add(std::move(handler)); }
  void ClearMaxHealthChanged() { MaxHealthChanged.Clear(); }
  void RaiseMaxHealthChanged();
  void RaiseLevelInfo(const LevelInfo& info);

  // Percentage changes compound: two increases of 10 % give × 1.21.
  void IncreaseMaxHealthPercent(float p);
  void IncreaseDamagePercent(float p);
  void IncreaseAnimationMultiplierPercent(float p);
  // The threshold truncated toward zero; the multiplier grows by increasePercent.
  void SetDamageBonus(float thresholdPercent, float increasePercent);

  float MaxHealth() const { return maxHealth_; }
  float CurrentHealth() const { return currentHealth_; }
  float ExtraStat() const { return extraStat_; }
  float Damage() const { return damage_; }
  float Resistance() const { return resistance_; }
  int BonusThresholdPercent() const { return bonusThresholdPercent_; }
  float BonusMultiplier() const { return bonusMultiplier_; }
  float AnimationMultiplier() const { return animationMultiplier_; }
  bool Invulnerable() const { return invulnerable_; }
  void SetInvulnerable(bool value) { invulnerable_ = value; }
  // The stats asset's attack; null without stats or attack.
  AttackDefinition* Attack() const;

 private:
  bool RequireStats(const char* step) const;
  // Reads the level or reports its absence for the step.
  std::optional<uint32_t> LevelFor(const char* step) const;
  void ScaleToLevel(uint32_t level);

  float maxHealth_ = 0.f;
  float currentHealth_ = 0.f;
  float extraStat_ = 0.f;
  float damage_ = 0.f;
  float resistance_ = 0.f;
  int bonusThresholdPercent_ = 0;  // 0: unset
  float bonusMultiplier_ = 1.f;
  float animationMultiplier_ = 1.f;
  bool invulnerable_ = false;
};

}  // namespace game
