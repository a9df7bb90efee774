/*
 * Checks colour conversions (HSV, HTML strings, 8-bit Color32, Vector4) together with blending and
 * arithmetic. Several tests convert there and back, which relies on Color equality allowing a
 * small tolerance, since float results are rarely bit-exact. Out-of-range input matters
 * throughout: some paths clamp it, while HDR output and unclamped blending keep it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Color.h"

namespace engine {
namespace {

TEST(ColorHsv, RoundTrip) {
  struct Case {
    float h, s, v;
    Color rgb;
  };
  // Worked row: with v 0.8 and s 0.5 the smallest channel is 0.8 * (1 - 0.5) = 0.4. Hue 0.1 lies
  // 0.6 of the way through the first sixth, so green is 0.4 + 0.6 * 0.4 = 0.64. Grey and black
  // have no hue of their own, so their rows use 0 for the way back to match.
  const Case cases[] = {
      {0.0f, 1.0f, 1.0f, Color::red()},
      {1.0f / 3, 1.0f, 1.0f, Color::green()},
      {2.0f / 3, 1.0f, 1.0f, Color::blue()},
      {1.0f / 6, 1.0f, 1.0f, Color(1, 1, 0)},
      {0.5f, 1.0f, 1.0f, Color::cyan()},
      {5.0f / 6, 1.0f, 1.0f, Color::magenta()},
      {0.0f, 0.0f, 0.5f, Color::gray()},
      {0.1f, 0.5f, 0.8f, Color(0.8f, 0.64f, 0.4f)},
      {0.0f, 0.0f, 0.0f, Color::black()},
  };
  for (const auto& c : cases) {
    const Color rgb = Color::HSVToRGB(c.h, c.s, c.v);
    EXPECT_EQ(rgb, c.rgb) << c.h << " " << c.s << " " << c.v << " gave " << rgb;
    // Starting at -1, outside the expected range, exposes an output that is never written.
    float h = -1, s = -1, v = -1;
    Color::RGBToHSV(rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-5f);
    EXPECT_NEAR(s, c.s, 1e-5f);
    EXPECT_NEAR(v, c.v, 1e-5f);
  }
}

TEST(ColorHsv, HueWrapsAndHdrIsOptional) {
  EXPECT_EQ(Color::HSVToRGB(1.0f, 1.0f, 1.0f), Color::red());
  // Only the fraction of the hue counts: 1.5 acts as 0.5, which is cyan.
  EXPECT_EQ(Color::HSVToRGB(1.5f, 1.0f, 1.0f), Color::cyan());
  EXPECT_EQ(Color::HSVToRGB(0.0f, 1.0f, 2.0f, true), Color(2, 0, 0));
  EXPECT_EQ(Color::HSVToRGB(0.0f, 1.0f, 2.0f, false), Color::red());
}

TEST(ColorHtml, ParsesHexAndNames) {
  struct Case {
    const char* text;
    Color32 expected;
  };
  // Short forms double each digit, so the 8 in "#0F08" becomes 0x88, or 136. Without alpha digits
  // the result is opaque.
  const Case cases[] = {
      {"#FF0000", {255, 0, 0, 255}},   {"#ff000080", {255, 0, 0, 128}}, {"#F00", {255, 0, 0, 255}},
      {"#0F08", {0, 255, 0, 136}},     {"#1a2B3c", {0x1a, 0x2b, 0x3c, 255}}, {"red", {255, 0, 0, 255}},
      {"LightBlue", {0xad, 0xd8, 0xe6, 255}}, {"orange", {255, 0xa5, 0, 255}}, {"grey", {128, 128, 128, 255}},
      {"yellow", {255, 255, 0, 255}},
  };
  for (const auto& c : cases) {
    Color color;
    ASSERT_TRUE(ColorUtility::TryParseHtmlString(c.text, color)) << c.text;
    EXPECT_EQ(Color32(color), c.expected) << c.text << " gave " << color;
  }
}

TEST(ColorHtml, RejectsMalformedStringsAndKeepsTheColour) {
  for (const char* bad : {"#GG0000", "#12345", "FF0000", "", "#", "notacolor", "#FF00000", " red"}) {
    // The preset colour proves that a failed parse leaves the output argument untouched.
    Color color = Color::magenta();
    EXPECT_FALSE(ColorUtility::TryParseHtmlString(bad, color)) << bad;
    EXPECT_EQ(color, Color::magenta()) << bad;
  }
}

TEST(ColorHtml, FormatsClampedUpperCaseHex) {
  // 0.5 * 255 = 127.5 rounds up to 128, hex 80.
  EXPECT_EQ(ColorUtility::ToHtmlStringRGB(Color(1, 0.5f, 0)), "FF8000");
  EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color::clear()), "00000000");
  EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color(2, -1, 0.2f, 1)), "FF0033FF");
  Color back;
  // These channels are exact multiples of 1/255 (51, 102, 153, 204), so passing through 8 bits
  // loses nothing beyond float error.
  ASSERT_TRUE(ColorUtility::TryParseHtmlString("#" + ColorUtility::ToHtmlStringRGBA(Color(0.2f, 0.4f, 0.6f, 0.8f)), back));
  EXPECT_EQ(back, Color(0.2f, 0.4f, 0.6f, 0.8f));
}

TEST(Color32Conversion, RoundsAndClamps) {
  EXPECT_EQ(Color32(Color(1, 0, 0.5f, 1)), Color32(255, 0, 128, 255));
  // NaN must map to 0, and 0.999 * 255 = 254.7 rounds to 255 where truncation would give 254.
  EXPECT_EQ(Color32(Color(-3, 7, std::nanf(""), 0.999f)), Color32(0, 255, 0, 255));
  const Color c = Color32(51, 102, 153, 204);
  EXPECT_EQ(c, Color(0.2f, 0.4f, 0.6f, 0.8f));
  EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 255, 255, 255), 2.0f), Color32(255, 255, 255, 255));
  EXPECT_EQ(Color32(10, 20, 30, 40).ToString(), "RGBA(10, 20, 30, 40)");
}

TEST(ColorOps, ArithmeticEqualityAndHelpers) {
  // Alpha takes part in arithmetic. The three-argument constructor sets it to 1, so the second
  // operand passes 0 to keep the sum at 1.
  EXPECT_EQ(Color(0.1f, 0.2f, 0.3f) + Color(0.1f, 0.1f, 0.1f, 0), Color(0.2f, 0.3f, 0.4f, 1));
  EXPECT_EQ(Color::white() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(Color::white() * Color::red(), Color::red());
  EXPECT_EQ(Color::white() / 2, Color(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(Color::white() - Color::red(), Color(0, 1, 1, 0));
  // These two lines bracket the equality tolerance: a difference of about 0.000005 is equal,
  // 0.0001 is not.
  EXPECT_TRUE(Color(1, 1, 1, 1) == Color(1, 1, 1, 1.000005f));
  EXPECT_FALSE(Color(1, 1, 1, 1) == Color(1, 1, 1, 1.0001f));
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.25f), Color(0.25f, 0.25f, 0.25f, 1));
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 4.0f), Color::white());
  EXPECT_EQ(Color::LerpUnclamped(Color::clear(), Color(0.5f, 0, 0, 0), 2.0f), Color(1, 0, 0, 0));
  EXPECT_FLOAT_EQ(Color(1, 1, 1).grayscale(), 1.0f);
  EXPECT_FLOAT_EQ(Color::red().grayscale(), 0.299f);
  EXPECT_FLOAT_EQ(Color(0.2f, 0.9f, 0.4f).maxColorComponent(), 0.9f);
  EXPECT_EQ(Color(0.5f, 0.2f, 1.0f, 0.3f).linear().gamma(), Color(0.5f, 0.2f, 1.0f, 0.3f));
  // Copy-initialisation compiles only while the conversions between Color and Vector4 stay
  // implicit.
  const Vector4 v = Color(1, 2, 3, 4);
  EXPECT_EQ(v, Vector4(1, 2, 3, 4));
  const Color fromV = Vector4(0, 1, 0, 1);
  EXPECT_EQ(fromV, Color::green());
  EXPECT_EQ(Color::red().ToString(), "RGBA(1.000, 0.000, 0.000, 1.000)");
  EXPECT_EQ(Color(0.5f, 0.25f, 0, 1).ToString("F2"), "RGBA(0.50, 0.25, 0.00, 1.00)");
}

}  // namespace
}  // namespace engine
