#pragma once
// Simulated, deterministic clock. The frame loop advances it; nothing reads the wall clock.

namespace engine {

struct TimeState {
  double time = 0, unscaledTime = 0, realtime = 0, fixedTime = 0;
  float deltaTime = 0, unscaledDeltaTime = 0, smoothDeltaTime = 0;
  float fixedDeltaTime = 0.02f, timeScale = 1.f, maximumDeltaTime = 1.f / 3.f;
  int frameCount = 0;
  bool inFixed = false;
};

class Time {
 public:
  // Scaled step of the current frame (inside FixedUpdate: the fixed step).
  static float deltaTime() { return s_.inFixed ? s_.fixedDeltaTime : s_.deltaTime; }
  static float unscaledDeltaTime() { return s_.inFixed ? s_.fixedDeltaTime : s_.unscaledDeltaTime; }
  static float smoothDeltaTime() { return s_.smoothDeltaTime; }
  static float fixedDeltaTime() { return s_.fixedDeltaTime; }
  static void set_fixedDeltaTime(float v) { if (v > 0.f) s_.fixedDeltaTime = v; }
  static float fixedUnscaledDeltaTime() { return s_.fixedDeltaTime; }
  // Scaled time since start (inside FixedUpdate: the fixed-step time).
  static float time() { return s_.inFixed ? static_cast<float>(s_.fixedTime) : static_cast<float>(s_.time); }
  static double timeAsDouble() { return s_.time; }
  static float fixedTime() { return static_cast<float>(s_.fixedTime); }
  static float unscaledTime() { return static_cast<float>(s_.unscaledTime); }
  static double unscaledTimeAsDouble() { return s_.unscaledTime; }
  static float realtimeSinceStartup() { return static_cast<float>(s_.realtime); }
  static double realtimeSinceStartupAsDouble() { return s_.realtime; }
  static float timeScale() { return s_.timeScale; }
  static void set_timeScale(float v) { s_.timeScale = v < 0.f ? 0.f : v; }
  static int frameCount() { return s_.frameCount; }
  static bool inFixedTimeStep() { return s_.inFixed; }
  static float maximumDeltaTime() { return s_.maximumDeltaTime; }

  // Clock state, written only by the frame loop and the test harness.
  using State = TimeState;
  static State& state() { return s_; }
  static void Reset() { s_ = State{}; }

 private:
  static inline State s_{};
};

}  // namespace engine
