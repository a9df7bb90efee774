/*
 * Produces the engine's repeatable random values by turning the 32-bit outputs of a small
 * xoshiro128** generator into floats, bounded integers, directions, rotations, colours and bytes.
 * Random draws from a single static generator, so each draw shifts what later callers get, while
 * each SystemRandom carries its own. Seeding or restoring a state fixes the sequence from there on
 * only if the same calls follow in the same order, so changing how many draws a method uses
 * changes the results after it.
 */
#include "engine/math/Random.h"

#include <atomic>
#include <climits>
#include <cmath>

namespace engine {

namespace {

// k must stay within 1 to 31, because shifting by 32 bits is undefined; the callers pass 7 and 11.
constexpr std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

constexpr double kTwoPi = 6.283185307179586;

// Seeds given as int map to the same state on every platform.
std::uint64_t SeedBits(int seed) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)); }

// Atomic so that instances constructed on different threads still take different seeds.
std::atomic<std::uint64_t> nextDefaultSeed{0x5EED0000ull};

}  // namespace

namespace math_detail {

std::uint32_t Xoshiro128::Next() {
  const std::uint32_t result = Rotl(s[1] * 5u, 7) * 9u;
  const std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

// The result is the high half of the 64-bit product Next() * n. For n = 6 the threshold is 2^32
// mod 6 = 4, so products whose low half is 0 to 3 are redrawn, which leaves each result the same
// number of inputs. The modulo runs only when low < n.
std::uint32_t Xoshiro128::Bounded(std::uint32_t n) {
  if (n == 0) return 0;
  std::uint64_t m = static_cast<std::uint64_t>(Next()) * n;
  std::uint32_t low = static_cast<std::uint32_t>(m);
  if (low < n) {
    const std::uint32_t threshold = (0u - n) % n;
    while (low < threshold) {
      m = static_cast<std::uint64_t>(Next()) * n;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<std::uint32_t>(m >> 32);
}

}  // namespace math_detail

// ---- Random ----

constinit math_detail::Xoshiro128 Random::gen_ = math_detail::Xoshiro128::FromSeed(0);

void Random::InitState(int seed) { gen_ = math_detail::Xoshiro128::FromSeed(SeedBits(seed)); }

Random::State Random::state() { return {gen_.s[0], gen_.s[1], gen_.s[2], gen_.s[3]}; }

void Random::set_state(const State& st) {
  // The xor, shift and rotate steps turn an all-zero state into itself, so the generator would
  // return 0 for ever.
  if ((st.s0 | st.s1 | st.s2 | st.s3) == 0) {
    math_detail::ReportError("Random.state: an all-zero state is invalid; state left unchanged");
    return;
  }
  gen_.s[0] = st.s0;
  gen_.s[1] = st.s1;
  gen_.s[2] = st.s2;
  gen_.s[3] = st.s3;
}

// 24 bits divided by 2^24 - 1 let the result reach exactly 1.
float Random::value() { return static_cast<float>(gen_.Next() >> 8) / 16777215.0f; }

float Random::Range(float min, float max) {
  const float t = value();
  const float r = t * max + (1.0f - t) * min;
  const float lo = Mathf::Min(min, max), hi = Mathf::Max(min, max);
  // Rounding in the blend can land just outside the two ends.
  return Mathf::Clamp(r, lo, hi);
}

int Random::Range(int min, int max) {
  // The 64-bit span covers even INT_MIN to INT_MAX. Range(5, 2) has span -3, draws 0 to 2 and
  // yields 5, 4 or 3; equal ends use no draw.
  const std::int64_t span = static_cast<std::int64_t>(max) - min;
  if (span == 0) return min;
  if (span > 0) return static_cast<int>(min + static_cast<std::int64_t>(gen_.Bounded(static_cast<std::uint32_t>(span))));
  return static_cast<int>(min - static_cast<std::int64_t>(gen_.Bounded(static_cast<std::uint32_t>(-span))));
}

Vector3 Random::onUnitSphere() {
  // Equal steps of height cut equal areas from a sphere, so a uniform z spreads the points evenly.
  const double z = Range(-1.0f, 1.0f);
  const double phi = value() * kTwoPi;
  const double r = std::sqrt(std::fmax(0.0, 1.0 - z * z));
  return {static_cast<float>(r * std::cos(phi)), static_cast<float>(r * std::sin(phi)), static_cast<float>(z)};
}

Vector3 Random::insideUnitSphere() {
  const Vector3 dir = onUnitSphere();
  // Volume grows with the cube of the radius, so without the cube root points would crowd the
  // centre.
  return dir * std::cbrt(value());
}

Vector2 Random::insideUnitCircle() {
  const double angle = value() * kTwoPi;
  // The square root does the same for area, which grows with the radius squared.
  const double r = std::sqrt(static_cast<double>(value()));
  return {static_cast<float>(r * std::cos(angle)), static_cast<float>(r * std::sin(angle))};
}

Quaternion Random::rotation() {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const Quaternion q(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    // A nearly zero quaternion has no reliable direction to normalize, so it is redrawn.
    if (Quaternion::Dot(q, q) > 1e-4f) return q.normalized();
  }
  return Quaternion::identity();
}

Quaternion Random::rotationUniform() {
  const double u1 = value(), u2 = value() * kTwoPi, u3 = value() * kTwoPi;
  // a and b satisfy a * a + b * b = 1, so the four components already form a unit quaternion up to
  // rounding.
  const double a = std::sqrt(1.0 - u1), b = std::sqrt(u1);
  return Quaternion(static_cast<float>(a * std::sin(u2)), static_cast<float>(a * std::cos(u2)),
                    static_cast<float>(b * std::sin(u3)), static_cast<float>(b * std::cos(u3)))
      .normalized();
}

Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                       float valueMax, float alphaMin, float alphaMax) {
  const float h = Mathf::Lerp(hueMin, hueMax, value());
  const float s = Mathf::Lerp(saturationMin, saturationMax, value());
  const float v = Mathf::Lerp(valueMin, valueMax, value());
  Color c = Color::HSVToRGB(h, s, v, true);
  // Alpha is drawn even when both ends are equal, so a call always uses four draws.
  c.a = Mathf::Lerp(alphaMin, alphaMax, value());
  return c;
}

// ---- SystemRandom ----

SystemRandom::SystemRandom() : gen_(math_detail::Xoshiro128::FromSeed(nextDefaultSeed.fetch_add(0x9E37ull))) {}

// SeedBits fills only the low 32 bits, so the xor changes the upper half and the same int seeds
// this differently from Random::InitState.
SystemRandom::SystemRandom(int seed) : gen_(math_detail::Xoshiro128::FromSeed(SeedBits(seed) ^ 0xA5A5A5A500000000ull)) {}

int SystemRandom::Next() {
  for (;;) {
    const std::uint32_t r = gen_.Next() >> 1;
    // 31 bits include INT_MAX itself, which is redrawn to keep the upper end exclusive.
    if (r != static_cast<std::uint32_t>(INT_MAX)) return static_cast<int>(r);
  }
}

int SystemRandom::Next(int maxValue) {
  if (maxValue < 0) {
    math_detail::ReportError("SystemRandom.Next: maxValue must not be negative");
    return 0;
  }
  return static_cast<int>(gen_.Bounded(static_cast<std::uint32_t>(maxValue)));
}

int SystemRandom::Next(int minValue, int maxValue) {
  if (maxValue < minValue) {
    math_detail::ReportError("SystemRandom.Next: minValue is greater than maxValue");
    return minValue;
  }
  const std::int64_t span = static_cast<std::int64_t>(maxValue) - minValue;
  // Equal bounds give a span of 0, for which Bounded returns 0.
  return static_cast<int>(minValue + static_cast<std::int64_t>(gen_.Bounded(static_cast<std::uint32_t>(span))));
}

double SystemRandom::NextDouble() {
  // 27 high bits and 26 low bits make 53, matching the divisor 2^53.
  const std::uint64_t hi = gen_.Next() >> 5, lo = gen_.Next() >> 6;
  return static_cast<double>((hi << 26) | lo) / 9007199254740992.0;
}

float SystemRandom::NextSingle() { return static_cast<float>(gen_.Next() >> 8) / 16777216.0f; }

void SystemRandom::NextBytes(std::span<std::uint8_t> buffer) {
  size_t i = 0;
  while (i < buffer.size()) {
    // Bytes are taken lowest first and leftovers are dropped, so a 5-byte buffer costs two draws.
    std::uint32_t r = gen_.Next();
    for (int k = 0; k < 4 && i < buffer.size(); ++k, ++i) {
      buffer[i] = static_cast<std::uint8_t>(r);
      r >>= 8;
    }
  }
}

}  // namespace engine
