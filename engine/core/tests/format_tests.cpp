/*
 * Checks StringFormat and FormatFloat against tables of expected text. In the table tests each
 * StringFormat call runs while its list of Case values is being built; ExpectAll then compares the
 * finished results row by row. The tests for bad patterns hold a LogCapture while they format, and
 * check both the returned text and the error it caught. The fixture silences the console around
 * each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Debug.h"
#include "engine/core/StringFormat.h"

namespace engine {
namespace {

// The result is held as an owning string because StringFormat's return value is a temporary; the
// other two members point at string literals, which outlive the table.
struct Case {
  const char* call;
  std::string got;
  const char* want;
};

// Records the call's source text beside its result.
#define FMT(want, ...) Case{#__VA_ARGS__, StringFormat(__VA_ARGS__), want}

// EXPECT_EQ does not stop the test, so one run reports each row that fails. The std::string on the
// left makes this a comparison of contents rather than of pointers.
void ExpectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.call;
}

// The console switch is static state that outlives a test. TearDown runs even when an assertion
// has failed, and it sets the switch to true rather than to the value found in SetUp.
class StringFormatTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::set_consoleEnabled(false); }
  void TearDown() override { Debug::set_consoleEnabled(true); }
};

// Has nothing but a const ToString, so the row that formats it passes only if StringFormat picks
// up that member.
struct Named {
  std::string ToString() const { return "named"; }
};

TEST_F(StringFormatTest, ArgumentsOfEveryKind) {
  // Must exist before the table, since the formatting happens while the list is built. It shows
  // that none of these arguments, the null text included, counts as an error.
  LogCapture capture;
  const std::string s = "str";
  const std::string_view sv = "view";
  const char* none = nullptr;
  ExpectAll({
      FMT("plain text", "plain text"),
      FMT("5", "{0}", 5),
      FMT("a 2", "{0} {1}", "a", 2),
      FMT("21", "{1}{0}", 1, 2),
      FMT("xx", "{0}{0}", 'x'),
      FMT("True/False", "{0}/{1}", true, false),
      FMT("str view", "{0} {1}", s, sv),
      FMT("[]", "[{0}]", none),
      FMT("-7 7 -9000000000 18446744073709551615", "{0} {1} {2} {3}", -7L, 7u, -9'000'000'000LL,
          std::numeric_limits<std::uint64_t>::max()),
      FMT("-9223372036854775808", "{0}", std::numeric_limits<std::int64_t>::min()),
      FMT("named", "{0}", Named{}),
      FMT("2024-03-05", "{0:yyyy-MM-dd}", DateTime(2024, 3, 5)),
      FMT("True", "{0:F2}", true),  // format strings do not apply to bool or text
  });
  EXPECT_EQ(capture.Count(), 0);
}

TEST_F(StringFormatTest, FloatsPrintTheirShortestForm) {
  ExpectAll({
      FMT("1.5", "{0}", 1.5f),
      FMT("2", "{0}", 2.0f),
      FMT("0.1", "{0}", 0.1f),
      FMT("0.1", "{0}", 0.1),
      FMT("0.30000000000000004", "{0}", 0.1 + 0.2),
      FMT("0.3333333333333333", "{0}", 1.0 / 3.0),
      FMT("0.33333334", "{0}", 1.0f / 3.0f),
      FMT("-60", "{0}", -60.0),
      FMT("100000000000000", "{0}", 1e14),
      FMT("1E+15", "{0}", 1e15),
      FMT("1E+07", "{0}", 1e7f),
      FMT("16777216", "{0}", 16777216.f),
      FMT("0.0001", "{0}", 0.0001),
      FMT("1E-05", "{0}", 0.00001),
      FMT("1.5E-10", "{0}", 1.5e-10),
      FMT("0", "{0}", -0.0),
      FMT("0", "{0}", 0.0f),
      FMT("NaN", "{0:F2}", std::nan("")),
      FMT("Infinity -Infinity", "{0} {1:N0}", std::numeric_limits<double>::infinity(),
          -std::numeric_limits<float>::infinity()),
  });
}

// Rounding works on the shortest decimal text, not the binary value: 2.675f is stored slightly
// below 2.675, yet F2 gives 2.68. A result that rounds to zero drops its minus. D pads the digits
// and leaves the sign out of the count, so -5 with D3 is -005. X shows a negative number at the
// width of its type: 4 digits for short, 8 for int, 16 for long long. P multiplies by 100 before
// rounding: 12.345 becomes 1234.5, then 1,235%.
TEST_F(StringFormatTest, StandardNumericFormats) {
  ExpectAll({
      // fixed point, rounding half away from zero on the shortest decimal form
      FMT("3.14", "{0:F2}", 3.14159),
      FMT("3", "{0:F0}", 2.5),
      FMT("-3", "{0:F0}", -2.5),
      FMT("2.68", "{0:F2}", 2.675f),
      FMT("0.13", "{0:F2}", 0.125),
      FMT("10.00", "{0:F2}", 9.999),
      FMT("0.00", "{0:F2}", -0.004),
      FMT("1234.50", "{0:F}", 1234.5),
      FMT("7.0", "{0:F1}", 7),
      FMT("0.3", "{0:f1}", 0.25f),
      // grouped
      FMT("1,234,567.89", "{0:N2}", 1234567.891),
      FMT("1,234", "{0:N0}", 1234),
      FMT("-1,235", "{0:N0}", -1234.5),
      FMT("1,000", "{0:N0}", 999.5),
      FMT("0", "{0:N0}", 0),
      FMT("1,234,567.00", "{0:N}", 1234567),
      FMT("-2,147,483,648", "{0:N0}", std::numeric_limits<int>::min()),
      // integers
      FMT("005", "{0:D3}", 5),
      FMT("-005", "{0:D3}", -5),
      FMT("1234", "{0:D2}", 1234),
      FMT("42", "{0:D}", 42u),
      FMT("FF", "{0:X}", 255),
      FMT("00ff", "{0:x4}", 255),
      FMT("FFFFFFFF", "{0:X}", -1),
      FMT("FFFFFFFFFFFFFFFF", "{0:X}", -1LL),
      FMT("FFFF", "{0:X}", static_cast<short>(-1)),
      // percent (en-US style, no space)
      FMT("50%", "{0:P0}", 0.5),
      FMT("12.3%", "{0:P1}", 0.1234),
      FMT("50.00%", "{0:P}", 0.5f),
      FMT("1,235%", "{0:P0}", 12.345),
      FMT("-25%", "{0:P0}", -0.25f),
      // exponent and general
      FMT("1.23E+003", "{0:E2}", 1234.5678),
      FMT("0.000000E+000", "{0:E}", 0.0),
      FMT("1.200e-004", "{0:e3}", 0.00012),
      FMT("1.23E+04", "{0:G3}", 12345.678),
      FMT("0.5", "{0:G}", 0.5),
      FMT("123", "{0:G5}", 123),
      FMT("0.1", "{0:R}", 0.1f),
  });
}

// A 0 always prints a digit, while # prints none for a missing one, so zero under # is empty text.
// A comma after the last digit place divides by 1000: 1234567 becomes 1234.567, then 1,235K.
// Sections run positive, negative, zero, and the negative one supplies its own sign. The zero
// section is chosen after rounding, so 0.001 under 0.0 lands there. Literals may stand between
// digits: 12 fills 000-00 as 000-12.
TEST_F(StringFormatTest, CustomNumericPatterns) {
  ExpectAll({
      FMT("3.1", "{0:0.0}", 3.14159),
      FMT("05", "{0:00}", 5),
      FMT("123", "{0:00}", 123),
      FMT(".5", "{0:#.##}", 0.5),
      FMT("1", "{0:0.##}", 1.0),
      FMT("1.5", "{0:0.##}", 1.5f),
      FMT("1.50", "{0:0.00}", 1.5),
      FMT("-1.2", "{0:0.0}", -1.234),
      FMT("0.0", "{0:0.0}", -0.04),
      FMT("1,234,567", "{0:#,##0}", 1234567),
      FMT("1,235K", "{0:#,##0,K}", 1234567),
      FMT("26%", "{0:0%}", 0.256),
      FMT("(5)", "{0:0;(0)}", -5),
      FMT("zero", "{0:0;(0);zero}", 0),
      FMT("zero", "{0:0.0;-0.0;zero}", 0.001),
      FMT("1.23E+04", "{0:0.00E+00}", 12345),
      FMT("1.2e-3", "{0:0.0e0}", 0.00123),
      FMT("12.3E+2", "{0:00.0E+0}", 1234),
      FMT("#42", "{0:'#'0}", 42),
      FMT("#42", "{0:\\#0}", 42),
      FMT("$1,234.50", "{0:$#,##0.00}", 1234.5),
      FMT("000-12", "{0:000-00}", 12),
      FMT("() 555-1234", "{0:(###) ###-####}", 5551234),
      FMT("", "{0:#}", 0),
      FMT("-$5", "{0:$0}", -5),
  });
}

// Width is a minimum, so longer text is never cut. Doubled braces are read from the left: in
// {{{0}}} the first two give one brace, {0} gives 7 and the last two give the closing brace.
TEST_F(StringFormatTest, AlignmentAndEscapes) {
  ExpectAll({
      FMT("   42", "{0,5}", 42),
      FMT("42   |", "{0,-5}|", 42),
      FMT("   3.1", "{0,6:F1}", 3.14159),
      FMT("[  \xC3\xA9]", "[{0,3}]", "\xC3\xA9"),  // width counts characters, not bytes
      FMT("long", "{0,2}", "long"),
      FMT("[ x]", "[{0 , 2}]", "x"),
      FMT("{0}", "{{0}}"),
      FMT("{7}", "{{{0}}}", 7),
      FMT("a}b", "a}}b"),
  });
}

// One fault spoils the whole pattern: x{0}y} comes back as it was, not as x5y, although its
// placeholder is good. {1} fails because the call passes a single argument.
TEST_F(StringFormatTest, MalformedPatternsAreLoggedAndReturnedUnchanged) {
  const std::vector<std::string> patterns = {
      "{",      "}",        "{0",     "{0:F2",     "{a}",       "{1}",          "{-1}",       "{0,}",
      "{0,x}",  "x{0}y}",   "{0:Q}",  "{0:F1000}", "{0:'abc}",  "{0:{1}}",      "{ 0}",       "{0:0\\}",
      "{99999999999}"};
  for (const std::string& p : patterns) {
    // A new capture for each pattern, so the count of one error cannot include those of earlier
    // patterns.
    LogCapture capture;
    const std::string got = StringFormat(p, 5);
    EXPECT_EQ(got, p);
    EXPECT_EQ(capture.Count(LogType::Error), 1) << p;
    EXPECT_TRUE(capture.Contains(LogType::Error, "\"" + p + "\"")) << "the error names the pattern " << p;
  }
}

// D and X take integers and R takes floating point. In the last call {1} is valid but {2} is not,
// as two arguments have indexes 0 and 1, and again nothing is replaced.
TEST_F(StringFormatTest, FormatThatDoesNotFitTheArgumentIsAnError) {
  LogCapture capture;
  EXPECT_EQ(StringFormat("{0:D2}", 1.5), "{0:D2}");
  EXPECT_EQ(StringFormat("{0:X}", 2.f), "{0:X}");
  EXPECT_EQ(StringFormat("{0:R}", 3), "{0:R}");
  EXPECT_EQ(StringFormat("{1} of {2}", 1, 2), "{1} of {2}");
  EXPECT_EQ(capture.Count(LogType::Error), 4);
  EXPECT_TRUE(capture.Contains("index 2 is out of range (2 arguments)"));
}

TEST_F(StringFormatTest, FormatFloatAlone) {
  EXPECT_EQ(FormatFloat(3.14159, "F2"), "3.14");
  EXPECT_EQ(FormatFloat(0.1f), "0.1");
  EXPECT_EQ(FormatFloat(2, "F1"), "2.0");
  EXPECT_EQ(FormatFloat(1234.5f, "N1"), "1,234.5");
  EXPECT_EQ(FormatFloat(0.75, "0%"), "75%");
  // An unusable format here logs the error but still returns the number in its shortest form,
  // whereas StringFormat hands back the pattern.
  LogCapture capture;
  EXPECT_EQ(FormatFloat(1.5, "Q3"), "1.5");
  EXPECT_TRUE(capture.Contains(LogType::Error, "Q3"));
}

}  // namespace
}  // namespace engine
