#pragma once
// RGBA colours: Color with float channels (0..1, more for HDR), Color32 with bytes,
// and ColorUtility for HTML colour strings.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/math/Vector.h"

namespace engine {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_), a(1.0f) {}
  // Implicit both ways with Vector4 (x, y, z, w = r, g, b, a).
  constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}  // NOLINT(google-explicit-constructor)
  constexpr operator Vector4() const { return {r, g, b, a}; }            // NOLINT(google-explicit-constructor)

  static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
  static constexpr Color cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
  static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
  static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

  // Index 0..3 is r, g, b, a. A bad index is reported; reads give 0 and writes are discarded.
  float operator[](int index) const;
  float& operator[](int index);

  // Perceived brightness: 0.299 r + 0.587 g + 0.114 b.
  float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }
  // sRGB to linear and back; alpha is kept.
  Color linear() const;
  Color gamma() const;

  // "RGBA(1.000, 0.000, 0.000, 1.000)".
  std::string ToString() const;
  std::string ToString(std::string_view format) const;

  static Color Lerp(const Color& a, const Color& b, float t);
  static Color LerpUnclamped(const Color& a, const Color& b, float t);
  // Hue, saturation and value in 0..1 (hue wraps); alpha is 1. Without hdr the result is clamped to 0..1.
  static Color HSVToRGB(float H, float S, float V, bool hdr = true);
  static void RGBToHSV(const Color& rgbColor, float& H, float& S, float& V);

  friend constexpr Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
  }
  friend constexpr Color operator-(const Color& x, const Color& y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
  }
  friend constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
  }
  friend constexpr Color operator*(const Color& x, float d) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
  friend constexpr Color operator*(float d, const Color& x) { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
  friend constexpr Color operator/(const Color& x, float d) { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
  // Within 1e-5, as Vector4.
  friend constexpr bool operator==(const Color& x, const Color& y) { return Vector4(x) == Vector4(y); }
  constexpr Color& operator+=(const Color& o) { return *this = *this + o; }
  constexpr Color& operator-=(const Color& o) { return *this = *this - o; }
  constexpr Color& operator*=(const Color& o) { return *this = *this * o; }
  constexpr Color& operator*=(float d) { return *this = *this * d; }
  constexpr Color& operator/=(float d) { return *this = *this / d; }
};

struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  // Channels clamped to 0..1 and rounded to the nearest of 0..255; NaN gives 0.
  Color32(const Color& c);  // NOLINT(google-explicit-constructor)
  constexpr operator Color() const {  // NOLINT(google-explicit-constructor)
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }

  // Index 0..3 is r, g, b, a. A bad index is reported; reads give 0 and writes are discarded.
  std::uint8_t operator[](int index) const;
  std::uint8_t& operator[](int index);

  // "RGBA(255, 0, 0, 255)".
  std::string ToString() const;

  static Color32 Lerp(const Color32& a, const Color32& b, float t);
  static Color32 LerpUnclamped(const Color32& a, const Color32& b, float t);

  friend constexpr bool operator==(const Color32& x, const Color32& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
};

class ColorUtility {
 public:
  // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex, any case) or a colour name such as "red",
  // "lightblue", "orange" (any case). On failure returns false and leaves `color` as it was.
  static bool TryParseHtmlString(std::string_view htmlString, Color& color);
  // "RRGGBB" / "RRGGBBAA" in upper-case hex, without '#'.
  static std::string ToHtmlStringRGB(const Color& color);
  static std::string ToHtmlStringRGBA(const Color& color);
};

std::ostream& operator<<(std::ostream& os, const Color& c);
std::ostream& operator<<(std::ostream& os, const Color32& c);

}  // namespace engine
