/*
 * Scalar helpers that keep no state between calls; SmoothDamp's velocity lives with the caller.
 * The angle functions reduce differences with Repeat, and the float-to-int functions round first
 * and then share SaturatingToInt. PerlinNoise is assembled from the file-local hash, gradient and
 * fade functions. The math_detail functions at the end link the maths types to number formatting
 * and the error log.
 */
#include "engine/math/Mathf.h"

#include <climits>
#include <cstdint>

#include "engine/core/Debug.h"
#include "engine/core/StringFormat.h"

namespace engine {

// Negates as unsigned because -INT_MIN would be signed overflow, which is undefined.
int Mathf::Abs(int v) { return v < 0 ? static_cast<int>(0u - static_cast<unsigned>(v)) : v; }

// A NaN in first place stays, as no value compares less than it, while a later NaN is passed over.
// The float Max behaves the same way.
float Mathf::Min(std::initializer_list<float> values) {
  if (values.size() == 0) return 0.0f;
  float m = *values.begin();
  for (float v : values) m = v < m ? v : m;
  return m;
}

int Mathf::Min(std::initializer_list<int> values) {
  if (values.size() == 0) return 0;
  int m = *values.begin();
  for (int v : values) m = v < m ? v : m;
  return m;
}

float Mathf::Max(std::initializer_list<float> values) {
  if (values.size() == 0) return 0.0f;
  float m = *values.begin();
  for (float v : values) m = v > m ? v : m;
  return m;
}

int Mathf::Max(std::initializer_list<int> values) {
  if (values.size() == 0) return 0;
  int m = *values.begin();
  for (int v : values) m = v > m ? v : m;
  return m;
}

// Also works with a > b: InverseLerp(10, 0, 2.5) is -7.5 / -10 = 0.75.
float Mathf::InverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

// Turns the short way round. From 350 to 10 the difference -340 wraps to 20, so t = 0.5 gives 360;
// the result is not wrapped back into 0..360.
float Mathf::LerpAngle(float a, float b, float t) {
  float delta = Repeat(b - a, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return a + delta * Clamp01(t);
}

// Returns target itself when it is within reach, so repeated calls land on it exactly. A negative
// maxDelta moves away from target.
float Mathf::MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  // Aims at the equivalent angle nearest to current: from 350 to 10 with maxDelta 5 this is
  // MoveTowards(350, 370, 5) = 355.
  return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  // Over half a turn is shorter the other way: 10 to 350 gives 340, then -20. Exactly half a turn
  // stays +180.
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

// Advances the spring by one step. The caller has to keep currentVelocity between steps, as it
// carries the motion over.
float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  // Negated so that a NaN deltaTime is caught too.
  if (!(deltaTime > 0.0f)) return current;
  // Keeps omega finite for a zero or negative smoothTime.
  smoothTime = Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates e^-x by the reciprocal of a polynomial, which stays between 0 and 1 for positive
  // x, so large time steps do not blow up.
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float originalTo = target;
  const float maxChange = maxSpeed * smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  // Limiting the distance limits the speed, so the spring pulls towards this nearer point; the
  // real target is kept in originalTo for the overshoot test.
  target = current - change;
  const float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * exp;
  // True when output has passed the target from either side, and also when current already equals
  // it and output is not above it. Velocity is cleared so that the next step does not carry on
  // past.
  float output = target + (change + temp) * exp;
  // Never pass the original target.
  if ((originalTo - current > 0.0f) == (output > originalTo)) {
    output = originalTo;
    currentVelocity = 0.0f;
  }
  return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                             float deltaTime) {
  // Replaces target by its equivalent nearest to current, so 350 heads for 370 and not back to 10.
  // The result may therefore exceed 360.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // The cubic 3t^2 - 2t^3 has zero slope at both ends: t = 0.25 becomes 0.15625.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float Mathf::Repeat(float t, float length) {
  if (length == 0.0f) return 0.0f;
  // floor, unlike fmod, wraps negative t upwards: Repeat(-30, 360) is -30 + 360 = 330. The clamp
  // absorbs rounding errors at the ends.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// A triangle wave with period 2 * length: PingPong(3, 2) is 2 - |3 - 2| = 1.
float Mathf::PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

bool Mathf::Approximately(float a, float b) {
  // The tolerance grows with the larger magnitude. The Epsilon term keeps it above zero, since the
  // strict comparison would otherwise reject 0 against 0.
  return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Mathf::Floor(float f) { return std::floor(f); }
float Mathf::Ceil(float f) { return std::ceil(f); }

float Mathf::Round(float f) {
  // Independent of the FPU rounding mode. Below 2^23 the subtraction is exact.
  const float fl = std::floor(f);
  const float diff = f - fl;
  if (diff < 0.5f) return fl;
  if (diff > 0.5f) return fl + 1.0f;
  // An exact tie goes to the even neighbour. This holds for negatives as well: -2.5 has floor -3,
  // which is odd, so the result is -2.
  return std::fmod(fl, 2.0f) == 0.0f ? fl : fl + 1.0f;
}

int Mathf::FloorToInt(float f) { return math_detail::SaturatingToInt(std::floor(f)); }
int Mathf::CeilToInt(float f) { return math_detail::SaturatingToInt(std::ceil(f)); }
int Mathf::RoundToInt(float f) { return math_detail::SaturatingToInt(Round(f)); }

float Mathf::Pow(float f, float p) { return std::pow(f, p); }
float Mathf::Exp(float power) { return std::exp(power); }
float Mathf::Log(float f) { return std::log(f); }
float Mathf::Log(float f, float p) { return std::log(f) / std::log(p); }
float Mathf::Log10(float f) { return std::log10(f); }
float Mathf::Sin(float f) { return std::sin(f); }
float Mathf::Cos(float f) { return std::cos(f); }
float Mathf::Tan(float f) { return std::tan(f); }
float Mathf::Asin(float f) { return std::asin(f); }
float Mathf::Acos(float f) { return std::acos(f); }
float Mathf::Atan(float f) { return std::atan(f); }
float Mathf::Atan2(float y, float x) { return std::atan2(y, x); }

// value & (value - 1) clears the lowest set bit: 8 & 7 is 0, but 12 & 11 leaves 8.
bool Mathf::IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

int Mathf::NextPowerOfTwo(int value) {
  if (value <= 0 || value > (1 << 30)) return 0;
  // Subtracting 1 first keeps exact powers unchanged. The shifts then copy the top bit into all
  // lower ones: 100 becomes 99, then 127, and the final + 1 gives 128.
  unsigned v = static_cast<unsigned>(value) - 1u;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return static_cast<int>(v + 1u);
}

int Mathf::ClosestPowerOfTwo(int value) {
  if (value <= 0) return 0;
  if (value > (1 << 30)) return 1 << 30;
  const int next = NextPowerOfTwo(value);
  const int prev = next >> 1;
  // For 5 the distances to 4 and 8 are 1 and 3, giving 4; for 6 they tie and 8 is returned. An
  // exact power equals next and is kept.
  return (value - prev < next - value) ? prev : next;
}

namespace {

// Mixes a cell corner into a repeatable hash using wrapping unsigned arithmetic. The right shifts
// bring high bits down, which matters because Gradient reads only the lowest three. Changing a
// constant changes all noise output.
uint32_t HashCell(uint32_t x, uint32_t y) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ 0x27d4eb2du;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}

// Dot product of the offset (dx, dy) with the direction chosen by the hash.
float Gradient(uint32_t hash, float dx, float dy) {
  // Eight unit directions, 45 degrees apart.
  constexpr float d = 0.70710678f;
  switch (hash & 7u) {
    case 0: return dx;
    case 1: return d * (dx + dy);
    case 2: return dy;
    case 3: return d * (dy - dx);
    case 4: return -dx;
    case 5: return -d * (dx + dy);
    case 6: return -dy;
    default: return d * (dx - dy);
  }
}

// Has zero first and second derivatives at 0 and 1, so neighbouring cells join without visible
// creases.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

}  // namespace

// Blends the gradients of the four surrounding corners. At whole-number coordinates the offsets to
// the nearest corner are zero, so the result there is 0.5.
float Mathf::PerlinNoise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  constexpr double kLimit = 4.0e18;
  const double fx = std::floor(static_cast<double>(x));
  const double fy = std::floor(static_cast<double>(y));
  // Clamped because converting a double beyond the int64_t range is undefined; 4e18 fits.
  const int64_t ix = static_cast<int64_t>(std::fmax(-kLimit, std::fmin(kLimit, fx)));
  const int64_t iy = static_cast<int64_t>(std::fmax(-kLimit, std::fmin(kLimit, fy)));
  const float dx = static_cast<float>(static_cast<double>(x) - fx);
  const float dy = static_cast<float>(static_cast<double>(y) - fy);
  // Keeps the low 32 bits, so negative cells work and the x0 + 1 below wraps without overflow.
  const uint32_t x0 = static_cast<uint32_t>(ix), y0 = static_cast<uint32_t>(iy);
  const uint32_t x1 = x0 + 1u, y1 = y0 + 1u;

  const float n00 = Gradient(HashCell(x0, y0), dx, dy);
  const float n10 = Gradient(HashCell(x1, y0), dx - 1.0f, dy);
  const float n01 = Gradient(HashCell(x0, y1), dx, dy - 1.0f);
  const float n11 = Gradient(HashCell(x1, y1), dx - 1.0f, dy - 1.0f);
  const float u = Fade(dx), v = Fade(dy);
  const float nx0 = LerpUnclamped(n00, n10, u);
  const float nx1 = LerpUnclamped(n01, n11, u);
  const float n = LerpUnclamped(nx0, nx1, v);  // within about +-0.7071
  // Scales the range of about +-0.7071 to +-0.5 around the middle; the clamp trims what rounding
  // adds.
  return Clamp01(0.5f + n * 0.70710678f);
}

float Mathf::GammaToLinearSpace(float value) {
  // The linear part also takes negative values, for which pow would return NaN. Values above 1
  // follow the curve unclamped: 0.5 gives about 0.214.
  if (value <= 0.04045f) return value / 12.92f;
  return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float Mathf::LinearToGammaSpace(float value) {
  if (value <= 0.0031308f) return value * 12.92f;
  return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

namespace math_detail {

std::string FormatComponent(float value, std::string_view format, std::string_view fallback) {
  return FormatFloat(value, format.empty() ? fallback : format);
}

void ReportError(std::string_view message) { Debug::LogError(message); }

// Takes a double because INT_MAX has no exact float representation. The limits are tested before
// the cast, which is undefined for NaN and out-of-range values.
int SaturatingToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace math_detail

}  // namespace engine
