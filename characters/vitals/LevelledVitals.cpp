/*
 * Holds a character's live stats and derives them from the stats asset and the player level. A
 * reset copies the base values, scaling recomputes four stats from those same base values, and
 * health then changes through methods that announce the result. Level operations check the asset
 * first, then the level, and stop with a logged error if either is absent. The level comes through
 * a replaceable function pointer shared by all instances.
 */
#include "characters/vitals/LevelledVitals.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <string>

#include "characters/combat/AttackDefinition.h"
#include "core/Singleton.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/render/ParticleSystem.h"
#include "persistence/AppBootstrap.h"
#include "persistence/IExperienceService.h"
#include "persistence/PlayerProgressService.h"

namespace game {

namespace {

std::optional<uint32_t> LevelFromProgress() {
  PlayerProgressService* hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
  IExperienceService* experience = hub ? hub->Get<IExperienceService>() : nullptr;
  // No value means the service is absent, which differs from level 0, a valid level for a new
  // game.
  if (!experience) return std::nullopt;
  return experience->PlayerLevel();
}

std::atomic<LevelledVitals::PlayerLevelSource> g_levelSource{&LevelFromProgress};

}  // namespace

void CharacterStats::Serialize(engine::Archive& a) {
  a("Attack", Attack);
  a("MAXHealth", MAXHealth);
  a("BaseDamage", BaseDamage);
  a("BaseResistance", BaseResistance);
  a("BaseExtraStat", BaseExtraStat);
  a("Factors", Factors);
}

void LevelledVitals::SetPlayerLevelSource(PlayerLevelSource source) {
  // Passing null restores the default source, so the pointer that ReadPlayerLevel calls is never
  // null.
  g_levelSource.store(source ? source : &LevelFromProgress, std::memory_order_release);
}

std::optional<uint32_t> LevelledVitals::ReadPlayerLevel() { return g_levelSource.load(std::memory_order_acquire)(); }

void LevelledVitals::Serialize(engine::Archive& a) {
  a("stats", stats);
  a("healParticles", healParticles);
}

bool LevelledVitals::RequireStats(const char* step) const {
  if (stats) return true;
  engine::Debug::LogError(std::string("LevelledVitals.") + step + " on '" + name() + "': no stats asset");
  return false;
}

std::optional<uint32_t> LevelledVitals::LevelFor(const char* step) const {
  std::optional<uint32_t> level = ReadPlayerLevel();
  if (!level)
    engine::Debug::LogError(std::string("LevelledVitals.") + step + " on '" + name() +
                            "': no player level (the progress service is missing)");
  return level;
}

AttackDefinition* LevelledVitals::Attack() const {
  CharacterStats* s = stats.get();
  return s ? s->Attack.get() : nullptr;
}

// Listeners are not told of the new values. The damage bonus, the animation multiplier and
// invulnerability keep their state.
void LevelledVitals::ResetFromStats() {
  CharacterStats* s = stats.get();
  if (!s) return;  // configured later (in code); the level operations report a missing asset
  if (AttackDefinition* attack = s->Attack.get()) attack->Initialize();
  maxHealth_ = s->MAXHealth;
  currentHealth_ = s->MAXHealth;
  extraStat_ = s->BaseExtraStat;
  damage_ = s->BaseDamage;
  resistance_ = s->BaseResistance;
}

void LevelledVitals::ScaleToLevel(uint32_t level) {
  // Reads the asset before ApplyLevelFactors can check it, so callers must have passed
  // RequireStats. The level is capped because an unsigned value above the int range would not
  // convert to the same number.
  ApplyLevelFactors(stats->Factors, static_cast<int>(std::min<uint32_t>(level, std::numeric_limits<int>::max())));
}

void LevelledVitals::ApplyLevelFactors(const LevelFactors& f, int level) {
  if (!RequireStats("ApplyLevelFactors")) return;
  const CharacterStats& s = *stats;
  const float l = static_cast<float>(level);
  // At level 5 a factor of 0.1 turns a base of 100 into 150. Starting from the base keeps repeated
  // calls from compounding, but also discards earlier percentage increases to maximum health and
  // damage. Current health may stay above a lowered maximum until the next AddHealth.
  maxHealth_ = (l * f.HealthFactor + 1.f) * s.MAXHealth;
  damage_ = (l * f.DamageFactor + 1.f) * s.BaseDamage;
  resistance_ = (l * f.ResistanceFactor + 1.f) * s.BaseResistance;
  extraStat_ = (l * f.ExtraStatFactor + 1.f) * s.BaseExtraStat;
}

void LevelledVitals::ApplyLevel() {
  if (!RequireStats("ApplyLevel")) return;
  ResetFromStats();
  std::optional<uint32_t> level = LevelFor("ApplyLevel");
  // Without a level the character keeps the unscaled base values from the reset, and no event is
  // raised.
  if (!level) return;
  ScaleToLevel(*level);
  // The maximum goes out first, so that listeners dividing health by it already have the new value
  // when the health event follows.
  RaiseMaxHealthChanged();
  // Adding the whole maximum fills any non-negative health: 100 + 150 is clamped to 150.
  AddHealth(maxHealth_);
}

void LevelledVitals::InitWithLevelInfo() {
  if (!RequireStats("InitWithLevelInfo")) return;
  std::optional<uint32_t> level = LevelFor("InitWithLevelInfo");
  if (!level) return;
  const uint32_t l = *level;
  // The multipliers of the level before; a new game (level 0) has none before it and uses 0.
  const int previous = static_cast<int>(std::min<uint32_t>(l > 0 ? l - 1 : 0, std::numeric_limits<int>::max()));
  const LevelFactors& f = stats->Factors;
  LevelInfo info;
  info.Level = static_cast<int>(std::min<uint32_t>(l, std::numeric_limits<int>::max()));
  info.Health = LevelScaledValue(f.HealthFactor, previous);
  info.Damage = LevelScaledValue(f.DamageFactor, previous);
  info.Resistance = LevelScaledValue(f.ResistanceFactor, previous);
  info.ExtraStat = LevelScaledValue(f.ExtraStatFactor, previous);
  ScaleToLevel(l);
  RaiseMaxHealthChanged();
  Heal(maxHealth_, true);
  // Raised last, so its handlers find the stats scaled and health refilled.
  RaiseLevelInfo(info);
}

void LevelledVitals::TakeDamage(float amount) {
  if (invulnerable_) return;
  currentHealth_ -= amount;
  if (currentHealth_ < 0.f) currentHealth_ = 0.f;
  // Also raised when health was already 0 or the amount is 0, so a listener must compare values to
  // detect a real change.
  HealthChanged.Invoke(currentHealth_);
}

void LevelledVitals::AddHealth(float amount) {
  currentHealth_ += amount;
  if (currentHealth_ > maxHealth_) currentHealth_ = maxHealth_;
  HealthChanged.Invoke(currentHealth_);
}

void LevelledVitals::Heal(float amount, bool withParticles) {
  if (withParticles) PlayHealParticles();
  AddHealth(amount);
}

void LevelledVitals::PlayHealParticles() {
  if (engine::ParticleSystem* p = healParticles.get()) p->Play(true);
}

bool LevelledVitals::IsFullHealth() const {
  // No positive float is smaller than denorm_min, so only an exact match counts as full; 99.99 of
  // 100 is still wounded.
  return std::fabs(currentHealth_ - maxHealth_) < std::numeric_limits<float>::denorm_min();
}

float LevelledVitals::HealthPercent() const {
  if (maxHealth_ == 0.f) return 0.f;
  return currentHealth_ * 100.f / maxHealth_;
}

float LevelledVitals::GetDamage() const {
  // With damage 20, multiplier 1.5 and threshold 30, health at 30 % gives 30 and health at 31 %
  // gives 20.
  if (bonusThresholdPercent_ != 0 && static_cast<float>(bonusThresholdPercent_) >= HealthPercent())
    return damage_ * bonusMultiplier_;
  return damage_;
}

float LevelledVitals::GetDamageUnguarded() const {
  // With threshold 0 this differs from GetDamage only at 0 % health, and only once the multiplier
  // has moved from 1.
  if (static_cast<float>(bonusThresholdPercent_) >= HealthPercent()) return damage_ * bonusMultiplier_;
  return damage_;
}

void LevelledVitals::RaiseMaxHealthChanged() { MaxHealthChanged.Invoke(maxHealth_); }

void LevelledVitals::RaiseLevelInfo(const LevelInfo& info) { LevelInfoChanged.Invoke(info); }

void LevelledVitals::IncreaseMaxHealthPercent(float p) {
  maxHealth_ += maxHealth_ * p / 100.f;
  RaiseMaxHealthChanged();
  // Raising the maximum also refills health completely, not just by the added share.
  AddHealth(maxHealth_);
}

void LevelledVitals::IncreaseDamagePercent(float p) { damage_ += damage_ * p / 100.f; }

void LevelledVitals::IncreaseAnimationMultiplierPercent(float p) {
  animationMultiplier_ += animationMultiplier_ * p / 100.f;
}

void LevelledVitals::SetDamageBonus(float thresholdPercent, float increasePercent) {
  bonusThresholdPercent_ = static_cast<int>(std::trunc(thresholdPercent));
  // The threshold is replaced on each call but the multiplier compounds: two calls with 50 give
  // 1.5, then 2.25. A threshold such as 0.9 truncates to 0, which GetDamage treats as unset.
  bonusMultiplier_ += bonusMultiplier_ * increasePercent / 100.f;
}

}  // namespace game
