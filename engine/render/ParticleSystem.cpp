/*
 * Simulates particle effects as play state, a clock and a list of remaining lifetimes. OnEnable
 * puts a system in a shared registry, and one hook steps the registered systems through Advance,
 * which ages particles, uses up the start delay and hands spans of the cycle to EmitSpan. EmitSpan
 * turns rate and bursts into counts for EmitSelf, which adds lifetimes up to maxParticles. Play,
 * Stop, Pause and Clear reach related systems through ForFamily, while the module handles write
 * straight into the settings that the next step reads.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {

constexpr float kMinDuration = 0.05f;
constexpr float kMaxDuration = 100000.f;
// Bounds two loops: the cycles run in one Advance, and the repeats examined for an endless burst
// in one EmitSpan.
constexpr int kMaxCyclesPerStep = 1000;

struct Registry {
  std::vector<Ref<ParticleSystem>> items;
  // While set, entries may be nulled or appended but not erased, because StepAll is walking the
  // list by index.
  bool iterating = false;
};

Registry& R() {
  static Registry r;
  return r;
}

// Does nothing during a step; StepAll calls it again once the flag is down, so entries nulled
// meanwhile go then.
void Compact() {
  if (!R().iterating) std::erase_if(R().items, [](const Ref<ParticleSystem>& p) { return !p; });
}

void StepAll() {
  Registry& r = R();
  r.iterating = true;
  const float dt = Time::deltaTime();
  // Systems added during the step lie beyond n and wait for the next one. The second test in the
  // loop covers a list that became shorter, as the reset hook clears it. Indexing stays valid when
  // an append reallocates the vector.
  const size_t n = r.items.size();
  for (size_t i = 0; i < n && i < r.items.size(); ++i)
    if (ParticleSystem* p = r.items[i].get()) World::Guard([&] { p->Advance(dt); });
  r.iterating = false;
  Compact();
}

void Track(ParticleSystem* p) {
  // The static initialiser installs the hooks on the first call only; a second step hook would
  // advance every system twice per frame.
  static const bool once = [] {
    World::AddHook(World::Phase::PostLateUpdate, [] { StepAll(); });
    World::OnReset([] { R().items.clear(); });
    return true;
  }();
  (void)once;
  for (auto& r : R().items)
    if (r.getUnchecked() == p) return;
  R().items.emplace_back(p);
}

// Nulls the entry instead of erasing it, so a system disabled in the middle of a step does not
// shift the others.
void Untrack(ParticleSystem* p) {
  for (auto& r : R().items)
    if (r.getUnchecked() == p) r = nullptr;
  Compact();
}

}  // namespace

// --- value types ----------------------------------------------------------------

float ParticleSystem::MinMaxCurve::Evaluate(float, float lerpFactor) const {
  // With constants 2 and 6, a lerpFactor of 0.25 gives 3. The time argument has no effect.
  return mode_ == ParticleSystemCurveMode::TwoConstants ? Mathf::Lerp(min_, max_, lerpFactor) : max_;
}

// Compares both constants because nothing requires min to be the smaller one.
float ParticleSystem::MinMaxCurve::Max() const {
  return mode_ == ParticleSystemCurveMode::TwoConstants ? std::max(min_, max_) : max_;
}

void ArchiveTraits<ParticleSystem::MinMaxCurve>::Write(Archive&, Json& j, const ParticleSystem::MinMaxCurve& c) {
  if (c.mode() == ParticleSystemCurveMode::TwoConstants)
    j = Json{{"min", ShortestFloat(c.constantMin())}, {"max", ShortestFloat(c.constantMax())}};
  else
    j = ShortestFloat(c.constant());
}

bool ArchiveTraits<ParticleSystem::MinMaxCurve>::Read(Archive&, const Json& j, ParticleSystem::MinMaxCurve& c) {
  if (j.is_number()) {
    c = ParticleSystem::MinMaxCurve(j.get<float>());
    return true;
  }
  if (!j.is_object()) return false;
  auto lo = j.find("min"), hi = j.find("max");
  // Both ends must be numbers. Since c is assigned only after this test, a failed read leaves it
  // as it was.
  if (lo == j.end() || hi == j.end() || !lo->is_number() || !hi->is_number()) return false;
  c = ParticleSystem::MinMaxCurve(lo->get<float>(), hi->get<float>());
  return true;
}

void ArchiveTraits<ParticleSystem::MinMaxGradient>::Write(Archive& a, Json& j,
                                                          const ParticleSystem::MinMaxGradient& g) {
  if (g.mode() == ParticleSystemGradientMode::TwoColors) {
    j = Json::object();
    a.WriteValue(j["min"], g.colorMin());
    a.WriteValue(j["max"], g.colorMax());
  } else {
    a.WriteValue(j, g.color());
  }
}

bool ArchiveTraits<ParticleSystem::MinMaxGradient>::Read(Archive& a, const Json& j, ParticleSystem::MinMaxGradient& g) {
  // A plain colour is an object too, so the two keys tell a pair from a single colour.
  if (j.is_object() && j.contains("min") && j.contains("max")) {
    Color lo, hi;
    // Reads into locals first, so g keeps its old value if either colour fails.
    if (!a.ReadValue(j["min"], lo) || !a.ReadValue(j["max"], hi)) return false;
    g = ParticleSystem::MinMaxGradient(lo, hi);
    return true;
  }
  Color c = Color::white();
  if (!a.ReadValue(j, c)) return false;
  g = ParticleSystem::MinMaxGradient(c);
  return true;
}

void ParticleSystem::Burst::Serialize(Archive& a) {
  a("time", time_);
  a("count", count_);
  a("cycleCount", cycleCount_);
  a("repeatInterval", repeatInterval_);
  a("probability", probability_);
  // Reading fills the fields directly, so they pass through the setters to get their limits: a
  // probability of 1.5 becomes 1 and a cycleCount of -2 becomes 0.
  if (a.reading()) {
    set_cycleCount(cycleCount_);
    set_repeatInterval(repeatInterval_);
    set_probability(probability_);
  }
}

void ParticleSystem::MainData::Serialize(Archive& a) {
  a("duration", duration);
  a("loop", loop);
  a("startDelay", startDelay);
  a("startLifetime", startLifetime);
  a("startSpeed", startSpeed);
  a("startSize", startSize);
  a("startColor", startColor);
  a("simulationSpeed", simulationSpeed);
  a("playOnAwake", playOnAwake);
  a("maxParticles", maxParticles);
  // Loaded values bypass the module setters, so these limits are applied here: a duration of 0
  // becomes 0.05.
  if (a.reading()) {
    duration = Mathf::Clamp(duration, kMinDuration, kMaxDuration);
    maxParticles = std::max(0, maxParticles);
  }
}

void ParticleSystem::EmissionData::Serialize(Archive& a) {
  a("enabled", enabled);
  a("rateOverTime", rateOverTime);
  a("bursts", bursts);
}

// --- modules --------------------------------------------------------------------

float ParticleSystem::MainModule::duration() const { return s_->main_.duration; }
void ParticleSystem::MainModule::set_duration(float seconds) {
  // Tests playing_ itself, not isPlaying(), so a paused system refuses the change as well.
  if (s_->playing_ || !s_->particles_.empty()) {
    Debug::LogError("'" + s_->name() + "': Setting the duration while system is still playing is not supported. "
                    "Please wait until the system has stopped and all particles have expired or call Stop with "
                    "ParticleSystemStopBehavior.StopEmittingAndClear to stop the system and clear all particles.");
    return;
  }
  if (std::isfinite(seconds)) s_->main_.duration = Mathf::Clamp(seconds, kMinDuration, kMaxDuration);
}
bool ParticleSystem::MainModule::loop() const { return s_->main_.loop; }
void ParticleSystem::MainModule::set_loop(bool v) { s_->main_.loop = v; }
ParticleSystem::MinMaxCurve ParticleSystem::MainModule::startDelay() const { return s_->main_.startDelay; }
void ParticleSystem::MainModule::set_startDelay(MinMaxCurve v) { s_->main_.startDelay = v; }
ParticleSystem::MinMaxCurve ParticleSystem::MainModule::startLifetime() const { return s_->main_.startLifetime; }
void ParticleSystem::MainModule::set_startLifetime(MinMaxCurve v) { s_->main_.startLifetime = v; }
ParticleSystem::MinMaxCurve ParticleSystem::MainModule::startSpeed() const { return s_->main_.startSpeed; }
void ParticleSystem::MainModule::set_startSpeed(MinMaxCurve v) { s_->main_.startSpeed = v; }
ParticleSystem::MinMaxCurve ParticleSystem::MainModule::startSize() const { return s_->main_.startSize; }
void ParticleSystem::MainModule::set_startSize(MinMaxCurve v) { s_->main_.startSize = v; }
ParticleSystem::MinMaxGradient ParticleSystem::MainModule::startColor() const { return s_->main_.startColor; }
void ParticleSystem::MainModule::set_startColor(MinMaxGradient v) { s_->main_.startColor = v; }
float ParticleSystem::MainModule::simulationSpeed() const { return s_->main_.simulationSpeed; }
void ParticleSystem::MainModule::set_simulationSpeed(float v) {
  // A speed of 0 freezes ageing and emission, as Advance then works with a zero step. Non-finite
  // values are ignored.
  if (std::isfinite(v)) s_->main_.simulationSpeed = std::max(0.f, v);
}
bool ParticleSystem::MainModule::playOnAwake() const { return s_->main_.playOnAwake; }
void ParticleSystem::MainModule::set_playOnAwake(bool v) { s_->main_.playOnAwake = v; }
int ParticleSystem::MainModule::maxParticles() const { return s_->main_.maxParticles; }
// Lowering the limit removes no living particles; EmitSelf just adds none until the count falls
// below it.
void ParticleSystem::MainModule::set_maxParticles(int v) { s_->main_.maxParticles = std::max(0, v); }

bool ParticleSystem::EmissionModule::enabled() const { return s_->emission_.enabled; }
void ParticleSystem::EmissionModule::set_enabled(bool v) { s_->emission_.enabled = v; }
ParticleSystem::MinMaxCurve ParticleSystem::EmissionModule::rateOverTime() const { return s_->emission_.rateOverTime; }
void ParticleSystem::EmissionModule::set_rateOverTime(MinMaxCurve v) { s_->emission_.rateOverTime = v; }
int ParticleSystem::EmissionModule::burstCount() const { return static_cast<int>(s_->emission_.bursts.size()); }
void ParticleSystem::EmissionModule::SetBursts(const std::vector<Burst>& bursts) { s_->emission_.bursts = bursts; }
int ParticleSystem::EmissionModule::GetBursts(std::vector<Burst>& out) const {
  out = s_->emission_.bursts;
  return burstCount();
}
ParticleSystem::Burst ParticleSystem::EmissionModule::GetBurst(int index) const {
  if (index < 0 || index >= burstCount()) {
    Debug::LogError("'" + s_->name() + "': burst index " + std::to_string(index) + " is out of range");
    return Burst();
  }
  return s_->emission_.bursts[index];
}
void ParticleSystem::EmissionModule::SetBurst(int index, const Burst& burst) {
  if (index < 0 || index >= burstCount()) {
    Debug::LogError("'" + s_->name() + "': burst index " + std::to_string(index) + " is out of range");
    return;
  }
  s_->emission_.bursts[index] = burst;
}

// --- system ---------------------------------------------------------------------

// This system first, then (with children) those of the active hierarchy below and beside it, in
// hierarchy order. The per-system steps change no hierarchy, so the walk needs no list (a hit effect
// plays every shot).
template <class F>
void ParticleSystem::ForFamily(bool withChildren, F&& f) {
  f(this);
  if (!withChildren || !gameObject()) return;
  transform()->VisitHierarchy([&](Transform* t) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return false;
    // This system was already handled before the walk, so it is skipped here, as are components
    // waiting to be destroyed.
    for (const auto& c : go->components())
      if (auto* p = dynamic_cast<ParticleSystem*>(c.get()); p && p != this && !c->destroyRequested()) f(p);
    return true;
  });
}

void ParticleSystem::Play(bool withChildren) {
  ForFamily(withChildren, [](ParticleSystem* p) { p->PlaySelf(); });
}

void ParticleSystem::PlaySelf() {
  if (!gameObject() || !gameObject()->activeInHierarchy()) return;
  // Cleared before the playing_ test, so Play on a paused system resumes at its current time, and
  // on a running one restarts nothing.
  paused_ = false;
  if (playing_) return;
  playing_ = true;
  emitting_ = true;
  cycleFresh_ = true;
  time_ = 0.0;
  rateCarry_ = 0.0;
  delayLeft_ = std::max(0.f, Draw(main_.startDelay));
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior stopBehavior) {
  ForFamily(withChildren, [&](ParticleSystem* p) { p->StopSelf(stopBehavior); });
}

// With StopEmitting the particles stay in the list, and clearing paused_ lets Advance go on ageing
// them.
void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior) {
  playing_ = false;
  paused_ = false;
  emitting_ = false;
  time_ = 0.0;
  delayLeft_ = 0.0;
  if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleSystem::Pause(bool withChildren) {
  ForFamily(withChildren, [](ParticleSystem* p) {
    // A system with nothing to freeze is left alone, so it still reports isStopped.
    if (p->playing_ || !p->particles_.empty()) p->paused_ = true;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForFamily(withChildren, [](ParticleSystem* p) { p->particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
  if (count < 0) {
    Debug::LogError("'" + name() + "' ParticleSystem.Emit: the count " + std::to_string(count) + " is negative");
    return;
  }
  // Goes past EmitSpan, so a disabled emission module does not block it, but maxParticles still
  // applies.
  EmitSelf(count);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  // Reads playing_ directly, so a paused system counts as alive.
  auto alive = [](const ParticleSystem* p) { return !p->particles_.empty() || p->playing_; };
  if (alive(this)) return true;
  if (!withChildren || !gameObject()) return false;
  for (const ParticleSystem* p : GetComponentsInChildren<ParticleSystem>())
    if (p != this && alive(p)) return true;
  return false;
}

void ParticleSystem::set_time(float t) {
  // Advance ends its span at the duration at the latest, so a later time_ would give a span that
  // runs backwards.
  if (std::isfinite(t)) time_ = Mathf::Clamp(t, 0.f, main_.duration);
}

float ParticleSystem::Draw(const MinMaxCurve& c) {
  // A constant uses up no random number, so it does not shift the sequence for later draws.
  if (c.mode() != ParticleSystemCurveMode::TwoConstants) return c.constant();
  // Xorshift never leaves a zero state, so 0 can mark an unseeded system. The instance ID gives
  // systems different seeds.
  if (rng_ == 0) rng_ = 0x9e3779b9u ^ static_cast<uint32_t>(GetInstanceID());
  // xorshift32
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The low 24 bits over 2^24 give a factor from 0 up to but not including 1: 0x800000 gives 0.5.
  // A float holds 24 bits exactly.
  return c.Evaluate(0.f, static_cast<float>(rng_ & 0xffffff) / static_cast<float>(0x1000000));
}

void ParticleSystem::EmitSelf(int count) {
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < main_.maxParticles; ++i) {
    const float life = Draw(main_.startLifetime);
    // A lifetime of 0 or less adds nothing but still uses up one of the count.
    if (life > 0.f) particles_.push_back(life);
  }
}

void ParticleSystem::EmitSpan(double from, double to, bool includeFrom) {
  // Nothing builds up in rateCarry_ while disabled, so enabling emission again releases no
  // backlog.
  if (!emission_.enabled) return;
  // The fraction is carried between steps, or low rates would never emit: at rate 10 and spans of
  // 0.016, each adds 0.16, the seventh reaches 1.12, one particle is emitted and 0.12 stays.
  rateCarry_ += std::max(0.f, Draw(emission_.rateOverTime)) * (to - from);
  const int byRate = static_cast<int>(std::floor(rateCarry_));
  rateCarry_ -= byRate;
  EmitSelf(byRate);
  for (const Burst& b : emission_.bursts) {
    const int cycles = b.cycleCount() == 0 ? kMaxCyclesPerStep : b.cycleCount();
    for (int n = 0; n < cycles; ++n) {
      // Repeats are worked out afresh from the burst's own time, so no counter is kept between
      // steps: time 1 and interval 0.5 give 1, 1.5, 2.
      const double at = b.time() + static_cast<double>(n) * b.repeatInterval();
      // A repeat due exactly at the duration does not fire, even when the span ends there.
      if (at > to || at >= main_.duration) break;
      // Spans exclude their start, so a burst at 0.5 fires in the span 0 to 0.5 and not again in
      // 0.5 to 1. Only a fresh cycle includes its start, for bursts at time 0.
      if (at < from || (at == from && !includeFrom)) continue;
      // Rolled for each repeat. The draw stays below 1, so a probability of 0 never fires.
      if (b.probability() < 1.f && Draw(MinMaxCurve(0.f, 1.f)) >= b.probability()) continue;
      EmitSelf(static_cast<int>(std::lround(std::max(0.f, Draw(b.count())))));
    }
  }
}

void ParticleSystem::Advance(float deltaTime) {
  if (paused_ || !std::isfinite(deltaTime) || deltaTime <= 0.f) return;
  double dt = static_cast<double>(deltaTime) * main_.simulationSpeed;
  // Ageing comes before emission, so new particles keep their full lifetime this step, and before
  // the playing_ test, so particles left after Stop still run out.
  for (float& p : particles_) p -= static_cast<float>(dt);
  std::erase_if(particles_, [](float p) { return p <= 0.f; });
  if (!playing_) return;
  if (delayLeft_ > 0.0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0.0) return;
    // The part of the step beyond the delay goes to emission: 0.1 left and a step of 0.25 leave
    // 0.15.
    dt = -delayLeft_;
    delayLeft_ = 0.0;
  }
  // One step can cross several cycles: with duration 1, time 0.8 and a step of 0.5, a looping
  // system emits for 0.8 to 1, then for 0 to 0.3.
  for (int cycle = 0; emitting_ && dt > 0.0 && cycle < kMaxCyclesPerStep; ++cycle) {
    const double from = time_;
    const double to = std::min<double>(time_ + dt, main_.duration);
    EmitSpan(from, to, cycleFresh_);
    cycleFresh_ = false;
    dt -= to - from;
    time_ = to;
    // Stopping short of the duration means the whole step is used up.
    if (time_ < main_.duration) break;
    if (main_.loop) {
      time_ = 0.0;
      // Lets bursts at time 0 fire again in the new cycle.
      cycleFresh_ = true;
    } else {
      emitting_ = false;
    }
  }
  // Without looping, playing_ outlasts emission until the last particle is gone; a looping system
  // keeps emitting_ set and does not end here.
  if (!emitting_ && particles_.empty()) playing_ = false;
}

// Only settings are stored; play state, clock and particles are not.
void ParticleSystem::Serialize(Archive& a) {
  a("main", main_);
  a("emission", emission_);
}

void ParticleSystem::OnEnable() {
  Track(this);
  if (main_.playOnAwake) {
    // PlaySelf leaves a playing system as it is, so the stop must come first for a real restart.
    StopSelf(ParticleSystemStopBehavior::StopEmittingAndClear);
    PlaySelf();
  }
}

void ParticleSystem::OnDisable() {
  Untrack(this);
  StopSelf(ParticleSystemStopBehavior::StopEmittingAndClear);
}

}  // namespace engine
