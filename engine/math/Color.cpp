/*
 * Float and byte colours are converted, blended, indexed and turned to and from text here. Float
 * colours reach bytes through ToByte, which clamps and rounds, and the HTML writers take that same
 * path, so their text matches the Color32 value. Byte blending goes through LerpByte, which
 * truncates instead. The HTML parser builds a Color32 first and assigns the caller's colour only
 * once the whole string has been accepted. The mutable index operators share per-thread dummy
 * channels for bad indices.
 */
#include "engine/math/Color.h"

#include <array>
#include <cmath>
#include <ostream>

namespace engine {

namespace {

// Target of the reference returned for a bad index. It is per thread so that stray writes from
// different threads do not race, but all bad references to a float channel within one thread alias
// this one variable.
thread_local float badFloat = 0.0f;
thread_local std::uint8_t badByte = 0;

void ReportBadIndex(const char* type, int index) {
  math_detail::ReportError(std::string(type) + " index out of range: " + std::to_string(index));
}

std::uint8_t ToByte(float channel) {
  // Clamp01 lets NaN through, since both of its comparisons fail, and converting NaN to an integer
  // is undefined.
  if (std::isnan(channel)) return 0;
  // Round sends ties to the even number: 0.5 gives 127.5 and so 128.
  return static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(channel) * 255.0f));
}

// Blends in float so that b < a works, then drops the fraction: 0 to 255 at t = 0.5 gives 127, not
// 128. With an unclamped t the value can leave the byte range, so both ends are cut off before the
// cast.
std::uint8_t LerpByte(std::uint8_t a, std::uint8_t b, float t) {
  const float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
  // Written as a negation so that NaN, for instance from a NaN t, also ends up as 0.
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<std::uint8_t>(v);
}

// Returns -1 for a non-hex character, which the parser uses to reject the string.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Folds only ASCII A to Z, so the result does not depend on the locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

struct NamedColor {
  std::string_view name;
  std::uint32_t rgb;
};

// Searched from the front, with rgb packed as 0xRRGGBB. If the number of entries changes, the
// array size must change with it: too many fail to compile, too few leave entries with empty
// names.
constexpr std::array<NamedColor, 23> kNamedColors = {{
    {"red", 0xff0000},      {"cyan", 0x00ffff},    {"blue", 0x0000ff},    {"darkblue", 0x0000a0},
    {"lightblue", 0xadd8e6}, {"purple", 0x800080}, {"yellow", 0xffff00},  {"lime", 0x00ff00},
    {"fuchsia", 0xff00ff},  {"white", 0xffffff},   {"silver", 0xc0c0c0},  {"grey", 0x808080},
    {"gray", 0x808080},     {"black", 0x000000},   {"orange", 0xffa500},  {"brown", 0xa52a2a},
    {"maroon", 0x800000},   {"green", 0x008000},   {"olive", 0x808000},   {"navy", 0x000080},
    {"teal", 0x008080},     {"aqua", 0x00ffff},    {"magenta", 0xff00ff},
}};

// High nibble first, with the leading zero kept: 10 gives "0A" and 165 gives "A5".
std::string Hex2(std::uint8_t v) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[v >> 4], kDigits[v & 15]};
}

}  // namespace

// ---- Color ----

float Color::operator[](int index) const {
  switch (index) {
    case 0: return r;
    case 1: return g;
    case 2: return b;
    case 3: return a;
    default: ReportBadIndex("Color", index); return 0.0f;
  }
}

float& Color::operator[](int index) {
  switch (index) {
    case 0: return r;
    case 1: return g;
    case 2: return b;
    case 3: return a;
    // Cleared on each use so that a value written through an earlier bad reference is not read
    // back.
    default: ReportBadIndex("Color", index); badFloat = 0.0f; return badFloat;
  }
}

Color Color::linear() const {
  return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a};
}

Color Color::gamma() const {
  return {Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b), a};
}

// The empty format makes FormatComponent fall back to "F3".
std::string Color::ToString() const { return ToString({}); }

std::string Color::ToString(std::string_view format) const {
  auto f = [format](float v) { return math_detail::FormatComponent(v, format, "F3"); };
  return "RGBA(" + f(r) + ", " + f(g) + ", " + f(b) + ", " + f(a) + ")";
}

// Clamping t keeps the result between a and b; LerpUnclamped extrapolates outside 0..1.
Color Color::Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Color Color::LerpUnclamped(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Splits the hue circle into six sectors. In each, one channel holds V, one holds the low value p,
// and the third ramps down (q) or up (t). H = 0.25 with S = V = 1 gives f = 1.5, sector 1, frac
// 0.5 and q = 0.5, hence (0.5, 1, 0).
Color Color::HSVToRGB(float H, float S, float V, bool hdr) {
  if (S == 0.0f) return {V, V, V, 1.0f};
  if (V == 0.0f) return black();
  const float h = H - std::floor(H);  // hue wraps around
  const float f = h * 6.0f;
  const int sector = static_cast<int>(std::floor(f));
  // Position within the sector, from 0 at its start towards 1 at its end; it drives the ramping
  // channel.
  const float frac = f - static_cast<float>(sector);
  const float p = V * (1.0f - S);
  const float q = V * (1.0f - S * frac);
  const float t = V * (1.0f - S * (1.0f - frac));
  Color c;
  switch (sector) {
    case 0: c = {V, t, p, 1.0f}; break;
    case 1: c = {q, V, p, 1.0f}; break;
    case 2: c = {p, V, t, 1.0f}; break;
    case 3: c = {p, q, V, 1.0f}; break;
    case 4: c = {t, p, V, 1.0f}; break;
    default: c = {V, p, q, 1.0f}; break;
  }
  // A V above 1 carries over into the channels, which hdr callers want to keep.
  if (!hdr) {
    c.r = Mathf::Clamp01(c.r);
    c.g = Mathf::Clamp01(c.g);
    c.b = Mathf::Clamp01(c.b);
  }
  return c;
}

// Inverse of HSVToRGB; alpha is ignored. For (0.5, 1, 0) the largest channel is g and delta is 1,
// so h = (0 - 0.5) / 1 + 2 = 1.5, and H = 1.5 / 6 = 0.25.
void Color::RGBToHSV(const Color& c, float& H, float& S, float& V) {
  const float max = Mathf::Max(Mathf::Max(c.r, c.g), c.b);
  const float min = Mathf::Min(Mathf::Min(c.r, c.g), c.b);
  const float delta = max - min;
  V = max;
  // Guards the division for black.
  S = max > 0.0f ? delta / max : 0.0f;
  // A grey has no hue; leaving here also avoids dividing by zero below.
  if (delta <= 0.0f) {
    H = 0.0f;
    return;
  }
  float h;
  // Exact comparison works because max is a copy of one of the channels. On a tie red wins over
  // green, and green over blue.
  if (max == c.r) h = (c.g - c.b) / delta;
  else if (max == c.g) h = (c.b - c.r) / delta + 2.0f;
  else h = (c.r - c.g) / delta + 4.0f;
  h /= 6.0f;
  // Only the red case can go negative, when b > g: (1, 0, 0.5) gives -0.083, which wraps to 0.917.
  if (h < 0.0f) h += 1.0f;
  H = h;
}

// ---- Color32 ----

Color32::Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

std::uint8_t Color32::operator[](int index) const {
  switch (index) {
    case 0: return r;
    case 1: return g;
    case 2: return b;
    case 3: return a;
    default: ReportBadIndex("Color32", index); return 0;
  }
}

std::uint8_t& Color32::operator[](int index) {
  switch (index) {
    case 0: return r;
    case 1: return g;
    case 2: return b;
    case 3: return a;
    default: ReportBadIndex("Color32", index); badByte = 0; return badByte;
  }
}

std::string Color32::ToString() const {
  // std::to_string promotes the bytes to int, so they print as numbers and not as characters.
  return "RGBA(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", " +
         std::to_string(a) + ")";
}

Color32 Color32::Lerp(const Color32& a, const Color32& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Color32 Color32::LerpUnclamped(const Color32& a, const Color32& b, float t) {
  return {LerpByte(a.r, b.r, t), LerpByte(a.g, b.g, t), LerpByte(a.b, b.b, t), LerpByte(a.a, b.a, t)};
}

// ---- ColorUtility ----

bool ColorUtility::TryParseHtmlString(std::string_view html, Color& color) {
  if (html.empty()) return false;
  // Without a '#' the text can only be a colour name. The whole string has to match, so
  // surrounding spaces make it fail.
  if (html[0] != '#') {
    for (const NamedColor& n : kNamedColors) {
      if (EqualsIgnoreCase(n.name, html)) {
        // Names are opaque. The Color32 converts implicitly to float channels as byte / 255.
        color = Color32(static_cast<std::uint8_t>(n.rgb >> 16), static_cast<std::uint8_t>((n.rgb >> 8) & 0xff),
                        static_cast<std::uint8_t>(n.rgb & 0xff), 255);
        return true;
      }
    }
    return false;
  }
  const std::string_view hex = html.substr(1);
  // Checked before the loop, which would otherwise write past the eight digits.
  if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return false;
  std::array<int, 8> digits{};
  for (size_t i = 0; i < hex.size(); ++i) {
    digits[i] = HexDigit(hex[i]);
    if (digits[i] < 0) return false;
  }
  // Alpha stays 255 for the forms without an alpha part.
  std::array<std::uint8_t, 4> ch = {0, 0, 0, 255};
  if (hex.size() <= 4) {
    // Multiplying by 17 doubles the digit, as 17 = 16 + 1: in "#F80", F becomes 255 (FF) and 8
    // becomes 136 (88).
    for (size_t i = 0; i < hex.size(); ++i) ch[i] = static_cast<std::uint8_t>(digits[i] * 17);
  } else {
    for (size_t i = 0; i < hex.size() / 2; ++i)
      ch[i] = static_cast<std::uint8_t>(digits[2 * i] * 16 + digits[2 * i + 1]);
  }
  color = Color32(ch[0], ch[1], ch[2], ch[3]);
  return true;
}

// Channels outside 0..1 are clamped by the conversion and alpha is dropped: (1, 0.5, 0) gives
// "FF8000".
std::string ColorUtility::ToHtmlStringRGB(const Color& color) {
  const Color32 c(color);
  return Hex2(c.r) + Hex2(c.g) + Hex2(c.b);
}

std::string ColorUtility::ToHtmlStringRGBA(const Color& color) {
  const Color32 c(color);
  return Hex2(c.r) + Hex2(c.g) + Hex2(c.b) + Hex2(c.a);
}

std::ostream& operator<<(std::ostream& os, const Color& c) { return os << c.ToString(); }
std::ostream& operator<<(std::ostream& os, const Color32& c) { return os << c.ToString(); }

}  // namespace engine
