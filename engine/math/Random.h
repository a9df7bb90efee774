#pragma once
// Deterministic pseudo-random numbers (xoshiro128**), identical on every platform for a seed.
// Random is the engine's one global generator; SystemRandom is an independent instance in the
// shape of .NET's System.Random.
#include <cstdint>
#include <span>
#include <type_traits>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

namespace math_detail {
struct Xoshiro128 {
  std::uint32_t s[4] = {1, 0, 0, 0};

  // Expands a seed into a full, never all-zero state.
  static constexpr Xoshiro128 FromSeed(std::uint64_t seed) {
    Xoshiro128 g;
    for (int i = 0; i < 2; ++i) {
      seed += 0x9E3779B97F4A7C15ull;
      std::uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      z ^= z >> 31;
      g.s[2 * i] = static_cast<std::uint32_t>(z);
      g.s[2 * i + 1] = static_cast<std::uint32_t>(z >> 32);
    }
    if ((g.s[0] | g.s[1] | g.s[2] | g.s[3]) == 0) g.s[0] = 1;
    return g;
  }
  std::uint32_t Next();
  // Uniform in [0, n), unbiased; 0 for n == 0.
  std::uint32_t Bounded(std::uint32_t n);
};
}  // namespace math_detail

class Random {
 public:
  // The generator's full state, for saving and restoring a sequence.
  struct State {
    std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    friend bool operator==(const State&, const State&) = default;
  };

  // Until InitState is called the generator starts as InitState(0) would leave it.
  static void InitState(int seed);
  static State state();
  // An all-zero state is invalid: it is reported and the current state is kept.
  static void set_state(const State& s);

  // Uniform in [0, 1], both ends included.
  static float value();
  // Uniform in [min, max], both ends included; with max < min, in [max, min].
  static float Range(float min, float max);
  // Uniform in [min, max); min when max == min; with max < min, in (max, min] (that is [max + 1, min]).
  static int Range(int min, int max);
  // Mixed argument types pick the float Range when either is floating point (Range(0, 2.5f)),
  // the int Range otherwise (other integer types are narrowed to int).
  template <class A, class B>
    requires(math_detail::kMixedArithmetic<A, B>)
  static auto Range(A min, B max) {
    using R = math_detail::CommonArithmetic<A, B>;
    return Range(static_cast<R>(min), static_cast<R>(max));
  }

  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
  static Vector3 onUnitSphere();
  // A random rotation (not evenly spread); rotationUniform is evenly spread over all rotations.
  static Quaternion rotation();
  static Quaternion rotationUniform();
  // HSV ranges in 0..1, alpha fixed at 1 unless given; the colour is HDR (not clamped).
  static Color ColorHSV(float hueMin = 0.0f, float hueMax = 1.0f, float saturationMin = 0.0f,
                        float saturationMax = 1.0f, float valueMin = 0.0f, float valueMax = 1.0f,
                        float alphaMin = 1.0f, float alphaMax = 1.0f);

 private:
  static math_detail::Xoshiro128 gen_;
};

// .NET System.Random's surface on the same generator. Not shared between threads.
class SystemRandom {
 public:
  // Each default-constructed instance takes the next seed of a fixed sequence, so runs repeat.
  SystemRandom();
  explicit SystemRandom(int seed);

  // [0, INT_MAX).
  int Next();
  // [0, maxValue); 0 when maxValue <= 0 (a negative bound is reported).
  int Next(int maxValue);
  // [minValue, maxValue); minValue when maxValue <= minValue (maxValue < minValue is reported).
  int Next(int minValue, int maxValue);
  // [0, 1) with 53 random bits.
  double NextDouble();
  // [0, 1) with 24 random bits.
  float NextSingle();
  void NextBytes(std::span<std::uint8_t> buffer);

 private:
  math_detail::Xoshiro128 gen_;
};

}  // namespace engine
