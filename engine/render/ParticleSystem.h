#pragma once
// A particle system, headless: play state, time and a rough particle count (each particle is just a
// remaining lifetime), so code that plays, stops and waits for effects behaves as on the engine.
// Systems advance after LateUpdate (the PostLateUpdate hook) by Time::deltaTime() * simulationSpeed.
//
// Rules as the engine has them: Play starts (or resumes) emitting; Stop(StopEmitting) ends emission
// at once (isPlaying false) while emitted particles live out their lifetime; IsAlive is true while the
// system plays or still has particles. A system that does not loop stops emitting after `duration`
// and stops playing when its last particle dies. playOnAwake restarts the system each time it is
// enabled; disabling (or deactivating) stops and clears it, and Play on an inactive object does
// nothing. withChildren also reaches the particle systems on active objects below. Lifetimes and burst counts given as two constants are drawn per
// particle from the system's own random sequence (the engine's Random is left alone).
// Scene fields: {"main": {"duration": 5, "loop": true, "startDelay": 0, "startLifetime": 5,
//   "startSpeed": 5, "startSize": 1, "startColor": {"r":1,"g":1,"b":1,"a":1}, "simulationSpeed": 1,
//   "playOnAwake": true, "maxParticles": 1000},
//   "emission": {"enabled": true, "rateOverTime": 10, "bursts": [{"time": 0, "count": 30, "cycleCount": 1,
//   "repeatInterval": 0.01, "probability": 1}]}}. A curve is a number or {"min": a, "max": b}; a
// gradient a colour or {"min": colour, "max": colour}.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/math/Color.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemCurveMode { Constant = 0, TwoConstants = 3 };
enum class ParticleSystemGradientMode { Color = 0, TwoColors = 2 };

class ParticleSystem final : public Component {
 public:
  class MinMaxCurve {
   public:
    MinMaxCurve() = default;
    MinMaxCurve(float constant) : max_(constant) {}  // NOLINT(google-explicit-constructor)
    MinMaxCurve(float min, float max) : mode_(ParticleSystemCurveMode::TwoConstants), min_(min), max_(max) {}
    ParticleSystemCurveMode mode() const { return mode_; }
    void set_mode(ParticleSystemCurveMode m) { mode_ = m; }
    // The constant is the upper constant, as in the engine.
    float constant() const { return max_; }
    void set_constant(float v) { max_ = v; }
    float constantMin() const { return min_; }
    void set_constantMin(float v) { min_ = v; }
    float constantMax() const { return max_; }
    void set_constantMax(float v) { max_ = v; }
    // The value at lerpFactor between the two constants (the constant itself in Constant mode).
    float Evaluate(float time, float lerpFactor = 0.f) const;
    // The largest value the curve can give.
    float Max() const;

   private:
    ParticleSystemCurveMode mode_ = ParticleSystemCurveMode::Constant;
    float min_ = 0.f;
    float max_ = 0.f;
  };

  class MinMaxGradient {
   public:
    MinMaxGradient() = default;
    MinMaxGradient(const Color& c) : max_(c) {}  // NOLINT(google-explicit-constructor)
    MinMaxGradient(const Color& min, const Color& max)
        : mode_(ParticleSystemGradientMode::TwoColors), min_(min), max_(max) {}
    ParticleSystemGradientMode mode() const { return mode_; }
    void set_mode(ParticleSystemGradientMode m) { mode_ = m; }
    Color color() const { return max_; }
    void set_color(const Color& c) { max_ = c; }
    Color colorMin() const { return min_; }
    void set_colorMin(const Color& c) { min_ = c; }
    Color colorMax() const { return max_; }
    void set_colorMax(const Color& c) { max_ = c; }

   private:
    ParticleSystemGradientMode mode_ = ParticleSystemGradientMode::Color;
    Color min_ = Color::white();
    Color max_ = Color::white();
  };

  class Burst {
   public:
    Burst() = default;
    Burst(float time, MinMaxCurve count) : time_(time), count_(count) {}
    Burst(float time, MinMaxCurve count, int cycleCount, float repeatInterval)
        : time_(time), count_(count), cycleCount_(cycleCount), repeatInterval_(repeatInterval) {}
    float time() const { return time_; }
    void set_time(float v) { time_ = v; }
    MinMaxCurve count() const { return count_; }
    void set_count(MinMaxCurve c) { count_ = c; }
    // 0 repeats for ever.
    int cycleCount() const { return cycleCount_; }
    void set_cycleCount(int v) { cycleCount_ = v < 0 ? 0 : v; }
    float repeatInterval() const { return repeatInterval_; }
    void set_repeatInterval(float v) { repeatInterval_ = v < 0.0001f ? 0.0001f : v; }
    float probability() const { return probability_; }
    void set_probability(float v) { probability_ = v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
    void Serialize(Archive& a);

   private:
    float time_ = 0.f;
    MinMaxCurve count_ = MinMaxCurve(30.f);
    int cycleCount_ = 1;
    float repeatInterval_ = 0.01f;
    float probability_ = 1.f;
  };

  // A handle on the system's main settings (copies write through, as the engine's module structs).
  class MainModule {
   public:
    float duration() const;
    // Clamped to [0.05, 100000]; refused (logged) while the system plays or has particles.
    void set_duration(float seconds);
    bool loop() const;
    void set_loop(bool v);
    MinMaxCurve startDelay() const;
    void set_startDelay(MinMaxCurve v);
    MinMaxCurve startLifetime() const;
    void set_startLifetime(MinMaxCurve v);
    MinMaxCurve startSpeed() const;
    void set_startSpeed(MinMaxCurve v);
    MinMaxCurve startSize() const;
    void set_startSize(MinMaxCurve v);
    MinMaxGradient startColor() const;
    void set_startColor(MinMaxGradient v);
    float simulationSpeed() const;
    void set_simulationSpeed(float v);
    bool playOnAwake() const;
    void set_playOnAwake(bool v);
    int maxParticles() const;
    void set_maxParticles(int v);

   private:
    friend class ParticleSystem;
    explicit MainModule(ParticleSystem* s) : s_(s) {}
    ParticleSystem* s_;
  };

  class EmissionModule {
   public:
    bool enabled() const;
    void set_enabled(bool v);
    MinMaxCurve rateOverTime() const;
    void set_rateOverTime(MinMaxCurve v);
    int burstCount() const;
    void SetBursts(const std::vector<Burst>& bursts);
    // Fills `out`; returns the count.
    int GetBursts(std::vector<Burst>& out) const;
    // A bad index is logged (the getter then gives a default burst).
    Burst GetBurst(int index) const;
    void SetBurst(int index, const Burst& burst);

   private:
    friend class ParticleSystem;
    explicit EmissionModule(ParticleSystem* s) : s_(s) {}
    ParticleSystem* s_;
  };

  MainModule main() { return MainModule(this); }
  EmissionModule emission() { return EmissionModule(this); }

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior stopBehavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Adds count particles now, whatever the play state.
  void Emit(int count);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_; }
  bool isEmitting() const { return playing_ && !paused_ && emitting_; }
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return static_cast<float>(time_); }
  void set_time(float t);

  // Advances the simulation now by deltaTime seconds (before simulationSpeed).
  void Advance(float deltaTime);

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct MainData {
    float duration = 5.f;
    bool loop = true;
    MinMaxCurve startDelay = MinMaxCurve(0.f);
    MinMaxCurve startLifetime = MinMaxCurve(5.f);
    MinMaxCurve startSpeed = MinMaxCurve(5.f);
    MinMaxCurve startSize = MinMaxCurve(1.f);
    MinMaxGradient startColor;
    float simulationSpeed = 1.f;
    bool playOnAwake = true;
    int maxParticles = 1000;
    void Serialize(Archive& a);
  };
  struct EmissionData {
    bool enabled = true;
    MinMaxCurve rateOverTime = MinMaxCurve(10.f);
    std::vector<Burst> bursts;
    void Serialize(Archive& a);
  };

  template <class F>
  void ForFamily(bool withChildren, F&& f);
  void PlaySelf();
  void StopSelf(ParticleSystemStopBehavior behavior);
  float Draw(const MinMaxCurve& c);
  void EmitSelf(int count);
  void EmitSpan(double from, double to, bool includeFrom);

  MainData main_;
  EmissionData emission_;
  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
  bool cycleFresh_ = true;  // bursts at the cycle's start not yet fired
  double time_ = 0.0;
  double delayLeft_ = 0.0;
  double rateCarry_ = 0.0;
  std::vector<float> particles_;  // remaining lifetimes
  uint32_t rng_ = 0;
};

template <>
struct ArchiveTraits<ParticleSystem::MinMaxCurve> {
  static void Write(Archive& a, Json& j, const ParticleSystem::MinMaxCurve& c);
  static bool Read(Archive& a, const Json& j, ParticleSystem::MinMaxCurve& c);
};
template <>
struct ArchiveTraits<ParticleSystem::MinMaxGradient> {
  static void Write(Archive& a, Json& j, const ParticleSystem::MinMaxGradient& g);
  static bool Read(Archive& a, const Json& j, ParticleSystem::MinMaxGradient& g);
};

}  // namespace engine
