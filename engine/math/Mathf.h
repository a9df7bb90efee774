#pragma once
// Scalar maths in the engine's conventions: angles in degrees where the engine uses degrees,
// rounding half to even, Sign(0) == 1.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

namespace math_detail {
// Arguments that match neither the all-float nor the all-int overload exactly (Clamp(f, 0, 1)).
template <class... T>
inline constexpr bool kMixedArithmetic = (std::is_arithmetic_v<T> && ...) &&
                                         !((std::is_same_v<T, float> && ...) || (std::is_same_v<T, int> && ...));
// Float when any argument is floating point, as the engine's overloads resolve; int otherwise.
template <class... T>
using CommonArithmetic = std::conditional_t<(std::is_floating_point_v<T> || ...), float, int>;
}  // namespace math_detail

class Mathf {
 public:
  static constexpr float PI = 3.14159265358979f;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
  static constexpr float Deg2Rad = PI * 2.0f / 360.0f;
  static constexpr float Rad2Deg = 1.0f / Deg2Rad;
  // The smallest positive (denormal) float, 1.401298e-45.
  static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

  static float Abs(float f) { return std::fabs(f); }
  // Abs(INT_MIN) is INT_MIN, as two's complement wraps.
  static int Abs(int v);
  static float Min(float a, float b) { return a < b ? a : b; }
  static int Min(int a, int b) { return a < b ? a : b; }
  static float Max(float a, float b) { return a > b ? a : b; }
  static int Max(int a, int b) { return a > b ? a : b; }
  // An empty list gives 0.
  static float Min(std::initializer_list<float> values);
  static int Min(std::initializer_list<int> values);
  static float Max(std::initializer_list<float> values);
  static int Max(std::initializer_list<int> values);

  static float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
  static int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
  static float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
  // Mixed argument types pick the float overload when any argument is floating point
  // (Clamp(f, 0, 1) is the float Clamp); other integers narrow to int.
  template <class T>
    requires(math_detail::kMixedArithmetic<T>)
  static auto Abs(T v) {
    return Abs(static_cast<math_detail::CommonArithmetic<T>>(v));
  }
  template <class A, class B>
    requires(math_detail::kMixedArithmetic<A, B>)
  static auto Min(A a, B b) {
    using R = math_detail::CommonArithmetic<A, B>;
    return Min(static_cast<R>(a), static_cast<R>(b));
  }
  template <class A, class B>
    requires(math_detail::kMixedArithmetic<A, B>)
  static auto Max(A a, B b) {
    using R = math_detail::CommonArithmetic<A, B>;
    return Max(static_cast<R>(a), static_cast<R>(b));
  }
  template <class V, class A, class B>
    requires(math_detail::kMixedArithmetic<V, A, B>)
  static auto Clamp(V value, A min, B max) {
    using R = math_detail::CommonArithmetic<V, A, B>;
    return Clamp(static_cast<R>(value), static_cast<R>(min), static_cast<R>(max));
  }

  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // 0 when a == b.
  static float InverseLerp(float a, float b, float value);
  static float LerpAngle(float a, float b, float t);
  static float MoveTowards(float current, float target, float maxDelta);
  static float MoveTowardsAngle(float current, float target, float maxDelta);
  // Shortest difference between two angles in degrees, in [-180, 180].
  static float DeltaAngle(float current, float target);
  // Critically damped spring towards target; never overshoots. deltaTime <= 0 leaves
  // current and velocity as they are.
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                          float deltaTime);
  static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                               float maxSpeed, float deltaTime);
  static float SmoothStep(float from, float to, float t);
  // t wrapped into [0, length]; length 0 gives 0.
  static float Repeat(float t, float length);
  static float PingPong(float t, float length);

  // 1 for zero and positive values, -1 for negative ones.
  static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
  static bool Approximately(float a, float b);

  static float Floor(float f);
  static float Ceil(float f);
  // Half to even: Round(2.5) == 2, Round(3.5) == 4.
  static float Round(float f);
  // Float-to-int conversions saturate: NaN gives 0, values beyond the int range give INT_MIN/INT_MAX.
  static int FloorToInt(float f);
  static int CeilToInt(float f);
  static int RoundToInt(float f);

  static float Sqrt(float f) { return std::sqrt(f); }
  static float Pow(float f, float p);
  static float Exp(float power);
  static float Log(float f);
  static float Log(float f, float p);
  static float Log10(float f);
  static float Sin(float f);
  static float Cos(float f);
  static float Tan(float f);
  static float Asin(float f);
  static float Acos(float f);
  static float Atan(float f);
  static float Atan2(float y, float x);

  // Only positive powers of two: IsPowerOfTwo(0) is false.
  static bool IsPowerOfTwo(int value);
  // Smallest power of two >= value; 0 for value <= 0 and for values above 2^30.
  static int NextPowerOfTwo(int value);
  // The nearer of the powers of two around value (ties go up); 0 for value <= 0.
  static int ClosestPowerOfTwo(int value);

  // Smooth 2D gradient noise in [0, 1]; deterministic. Non-finite input gives 0.5.
  static float PerlinNoise(float x, float y);

  // sRGB transfer curve.
  static float GammaToLinearSpace(float value);
  static float LinearToGammaSpace(float value);
};

namespace math_detail {
// One component of ToString(format): formatted with the .NET-style `format` ("F3", "0.0"),
// or with `fallback` when format is empty.
std::string FormatComponent(float value, std::string_view format, std::string_view fallback);
// Logs misuse of a maths type (bad index, zero divisor) as an error.
void ReportError(std::string_view message);
// Float to int with saturation (NaN gives 0).
int SaturatingToInt(double value);
}  // namespace math_detail

}  // namespace engine
