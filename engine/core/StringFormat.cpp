/*
 * Formats text in the style of .NET composite formatting, without locale. Format walks a pattern,
 * copies plain text and passes each "{index,alignment:spec}" item to FormatArgument, which sends
 * numbers to FormatNumber. There a finite number becomes a Decimal, a digit string with a decimal
 * scale, so rounding and layout work on decimal digits instead of binary floats. A letter with
 * optional digits selects a standard specifier; other specs are custom patterns, which Scan
 * measures, ApplyLayout scales and rounds, and Emit writes. Errors travel back as a message, and
 * the public functions log it and return a fallback.
 */
#include "engine/core/StringFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/core/Debug.h"

namespace engine {
namespace {

using format_detail::Arg;

constexpr std::string_view kPerMille = "\xE2\x80\xB0";
constexpr long long kMaxIndex = 1'000'000;
// Bounds the padding that one item can add to the output.
constexpr long long kMaxAlignment = 1'000'000;
// Applies to standard specifiers; the length of a custom pattern sets its own number of digits.
constexpr int kMaxPrecision = 999;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// value = 0.d1d2d3... x 10^scale. No leading or trailing zeros in digits; empty means zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  int scale = 0;
  bool IsZero() const { return digits.empty(); }
};

// Each leading zero removed lowers the scale by one, so the value is unchanged: "0012" with scale
// 4 becomes "12" with scale 2. Trailing zeros can go without touching the scale. The rest of the
// code relies on this form, above all on empty digits meaning zero.
void Normalize(Decimal& d) {
  const size_t lead = d.digits.find_first_not_of('0');
  if (lead == std::string::npos) {
    d.digits.clear();
    d.scale = 0;
    return;
  }
  d.digits.erase(0, lead);
  d.scale -= static_cast<int>(lead);
  d.digits.resize(d.digits.find_last_not_of('0') + 1);
}

// Takes the magnitude and the sign apart. 1200 becomes digits "12" with scale 4, read as 0.12 x
// 10^4.
Decimal FromUnsigned(unsigned long long v, bool negative) {
  Decimal d;
  d.negative = negative;
  d.digits = std::to_string(v);
  d.scale = static_cast<int>(d.digits.size());
  Normalize(d);
  return d;
}

// Digits of the shortest form that reads back as the same value. `value` must be finite.
template <class F>
Decimal FromFloating(F value) {
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back exactly, so 1234.5
  // gives "1.2345e+03", hence digits "12345" and scale 4.
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  Decimal d;
  size_t i = 0;
  if (s[0] == '-') {
    d.negative = true;
    i = 1;
  }
  const size_t e = s.find('e');
  for (; i < e; ++i) {
    if (s[i] != '.') d.digits += s[i];
  }
  size_t expStart = e + 1;
  // from_chars accepts a minus sign but not a plus, so the plus has to be skipped by hand.
  if (s[expStart] == '+') ++expStart;
  int exponent = 0;
  std::from_chars(s.data() + expStart, s.data() + s.size(), exponent);
  // Scientific form has one digit before the point, while Decimal has none, hence the added one.
  d.scale = exponent + 1;
  Normalize(d);
  return d;
}

// Positions outside the stored digits read as '0'. Callers depend on this for padding on both
// sides, including negative indexes for values such as 0.05.
char DigitAt(const Decimal& d, int index) {
  return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(index)]
                                                                    : '0';
}

// Keeps the first `keep` significant digits, rounding half away from zero.
void RoundKeep(Decimal& d, int keep) {
  if (d.IsZero() || keep >= static_cast<int>(d.digits.size())) return;
  // The first digit lies more than one place below the last kept position, so the value is under
  // half a unit and rounds to zero: 0.04 to no decimals has keep = -1.
  if (keep < 0) {
    d.digits.clear();
    d.scale = 0;
    return;
  }
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
      d.digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    // When all kept digits were nines, the carry makes a new leading 1 and the scale grows: 9.96
    // kept to two digits goes from "99" to "100" with scale 2, which is 10. With keep = 0 the same
    // path rounds 0.6 up to 1.
    if (i >= 0) {
      ++d.digits[static_cast<size_t>(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.scale;
    }
  }
  Normalize(d);
}

// The scale counts the digits before the point, so adding the decimals gives the significant
// digits to keep. As the digits are the shortest decimal form, 2.675 to two decimals becomes 2.68,
// whatever its binary value.
void RoundDecimals(Decimal& d, int decimals) {
  if (!d.IsZero()) RoundKeep(d, d.scale + decimals);
}

// A value that has been rounded to zero loses its minus, so callers ask for the sign after
// rounding.
std::string Sign(const Decimal& d) { return d.negative && !d.IsZero() ? "-" : ""; }

// Here pos counts from the units digit, so a comma follows positions 3, 6 and so on. Digits past
// the stored ones come out as zeros, which restores 1200 from "12" with scale 4.
std::string IntegerDigits(const Decimal& d, bool group) {
  const int n = d.IsZero() ? 0 : d.scale;
  if (n <= 0) return "0";
  std::string s;
  for (int pos = n - 1; pos >= 0; --pos) {
    s += DigitAt(d, n - 1 - pos);
    if (group && pos > 0 && pos % 3 == 0) s += ',';
  }
  return s;
}

std::string FractionDigits(const Decimal& d, int count) {
  std::string s;
  // For 0.05 the scale is -1, so index -1 yields '0' and index 0 yields '5'.
  for (int i = 0; i < count; ++i) s += DigitAt(d, d.scale + i);
  return s;
}

void AppendPadded(std::string& s, unsigned long long v, int minDigits) {
  const std::string digits = std::to_string(v);
  if (static_cast<int>(digits.size()) < minDigits) s.append(static_cast<size_t>(minDigits) - digits.size(), '0');
  s += digits;
}

// .NET's general form: fixed notation unless the exponent is past maxDigits or below -5.
std::string FormatGeneral(const Decimal& d, int maxDigits, char expChar) {
  if (d.IsZero()) return "0";
  std::string s = Sign(d);
  const int len = static_cast<int>(d.digits.size());
  // 0.0001 has scale -3 and stays fixed, while 0.00001 has scale -4 and becomes 1E-05.
  if (d.scale > maxDigits || d.scale < -3) {
    s += d.digits[0];
    if (len > 1) {
      s += '.';
      s.append(d.digits, 1);
    }
    const int e = d.scale - 1;
    s += expChar;
    s += e < 0 ? '-' : '+';
    AppendPadded(s, static_cast<unsigned long long>(std::abs(e)), 2);
  } else {
    s += IntegerDigits(d, false);
    if (len > d.scale) {
      s += '.';
      for (int i = d.scale; i < len; ++i) s += DigitAt(d, i);
    }
  }
  return s;
}

// ---- custom patterns ("#,##0.00", "0.0E+0", "0;(0);zero") ----

// Length of an exponent marker ("E0", "e+00", "E-0") starting at i, or 0.
size_t ExponentLength(std::string_view s, size_t i) {
  if (s[i] != 'E' && s[i] != 'e') return 0;
  size_t j = i + 1;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
  size_t k = j;
  while (k < s.size() && s[k] == '0') ++k;
  // A marker needs at least one zero, so a lone E in a pattern stays plain text.
  return k > j ? k - i : 0;
}

// Splits at semicolons outside quotes and escapes, giving one to three sections. Semicolons after
// the second split stay in the third section. An unclosed quote runs to the end here; Scan reports
// it if that section is picked.
std::vector<std::string_view> Sections(std::string_view spec) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i < spec.size(); ++i) {
    const char c = spec[i];
    if (c == '\'' || c == '"') {
      const size_t end = spec.find(c, i + 1);
      i = end == std::string_view::npos ? spec.size() : end;
    } else if (c == '\\') {
      ++i;
    } else if (c == ';' && out.size() < 2) {
      out.push_back(spec.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(spec.substr(std::min(start, spec.size())));
  return out;
}

// What Scan learns about one section. minInt and minFrac are the digits that must appear even as
// zeros, and scaleCommas counts the commas that each divide by a thousand.
struct Layout {
  int intPlaceholders = 0, minInt = 0, fracPlaceholders = 0, minFrac = 0;
  int scaleCommas = 0, percent = 0, permille = 0, expDigits = 0;
  bool grouping = false, sci = false, expPlus = false;
};

// Measures a section before anything is written, because rounding and the placing of surplus
// digits need the totals. It also rejects open quotes and a trailing backslash, which lets Emit
// skip those checks. Both functions must split the section into the same tokens.
bool Scan(std::string_view s, Layout& l, std::string& error) {
  int firstZero = -1, pendingCommas = 0;
  bool point = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\'' || c == '"') {
      const size_t end = s.find(c, i + 1);
      if (end == std::string_view::npos) {
        error = "unterminated quote in format \"" + std::string(s) + "\"";
        return false;
      }
      i = end;
      continue;
    }
    if (c == '\\') {
      if (i + 1 >= s.size()) {
        error = "format \"" + std::string(s) + "\" ends with '\\'";
        return false;
      }
      ++i;
      continue;
    }
    // The sign takes several bytes in UTF-8, so it is compared as a string and skipped whole.
    if (s.compare(i, kPerMille.size(), kPerMille) == 0) {
      ++l.permille;
      i += kPerMille.size() - 1;
      continue;
    }
    if (const size_t n = ExponentLength(s, i); n > 0) {
      // The first exponent marker sets the style; later ones are copied as text by Emit.
      if (!l.sci) {
        l.sci = true;
        l.expPlus = s[i + 1] == '+';
        l.expDigits = static_cast<int>(n) - 1 - ((s[i + 1] == '+' || s[i + 1] == '-') ? 1 : 0);
      }
      i += n - 1;
      continue;
    }
    switch (c) {
      case '0':
      case '#':
        if (!point) {
          // A comma means grouping once another integer digit follows it. Commas still pending at
          // the point or at the end scale the number instead: "#,##0" groups, "0,," shows
          // millions.
          if (pendingCommas > 0) l.grouping = true;
          pendingCommas = 0;
          if (c == '0' && firstZero < 0) firstZero = l.intPlaceholders;
          ++l.intPlaceholders;
        } else {
          ++l.fracPlaceholders;
          // Ends up as the position of the last '0', so "0.0#0" requires three decimals.
          if (c == '0') l.minFrac = l.fracPlaceholders;
        }
        break;
      case ',':
        if (!point && l.intPlaceholders > 0) ++pendingCommas;
        break;
      case '.':
        if (!point) {
          point = true;
          l.scaleCommas = pendingCommas;
          pendingCommas = 0;
        }
        break;
      case '%':
        ++l.percent;
        break;
      default:
        break;
    }
  }
  if (!point) l.scaleCommas = pendingCommas;
  // Digits are required from the first '0' to the units place: "#0##" has four placeholders and
  // requires three.
  l.minInt = firstZero < 0 ? 0 : l.intPlaceholders - firstZero;
  return true;
}

// Percent, per mille and scaling commas only move the decimal scale, so they lose no digits. They
// come before rounding, which must act on the number as shown.
void ApplyLayout(Decimal& d, const Layout& l, int& exponent) {
  exponent = 0;
  if (!d.IsZero()) d.scale += 2 * l.percent + 3 * l.permille - 3 * l.scaleCommas;
  if (!l.sci) {
    RoundDecimals(d, l.fracPlaceholders);
    return;
  }
  if (d.IsZero()) return;
  // Moves the point so that all integer placeholders are filled: 1234 with "0.0E+0" gets exponent
  // 3 and prints as 1.2E+3.
  exponent = d.scale - l.intPlaceholders;
  d.scale = l.intPlaceholders;
  RoundDecimals(d, l.fracPlaceholders);
  // Rounding can carry into a new digit: 9.96 with "0.0E+0" becomes 10, which is brought back to 1
  // with the exponent raised, giving 1.0E+1.
  if (!d.IsZero() && d.scale > l.intPlaceholders) {
    exponent += d.scale - l.intPlaceholders;
    d.scale = l.intPlaceholders;
  }
}

// Expects a section that passed Scan and the Decimal that ApplyLayout has already rounded for it.
// For 1234567.891 and "#,##0.00", the first '#' writes "1,23" ahead of its own "4,", and the
// result is 1,234,567.89.
std::string Emit(std::string_view s, const Layout& l, const Decimal& d, int exponent, bool sign) {
  std::string out;
  if (sign && !d.IsZero()) out += '-';
  const int numInt = d.IsZero() ? 0 : std::max(d.scale, 0);
  const int fracSig = d.IsZero() ? 0 : std::max(0, static_cast<int>(d.digits.size()) - d.scale);
  // Optional decimals appear as far as significant digits reach: "0.0##" shows 1.5 as "1.5" and 2
  // as "2.0".
  const int fracOut = std::max(l.minFrac, std::min(fracSig, l.fracPlaceholders));
  int intLeft = l.intPlaceholders, fracIndex = 0;
  bool intStarted = false, point = false, expDone = false;

  // Position 0 is the units digit. Positions above the number give '0', which supplies the padding
  // for minInt.
  auto intDigit = [&](int pos) {
    out += DigitAt(d, d.scale - 1 - pos);
    if (l.grouping && pos > 0 && pos % 3 == 0) out += ',';
  };
  // Digits beyond the placeholders all go where the first placeholder is.
  auto leadingDigits = [&](int from) {
    for (int pos = numInt - 1; pos >= from; --pos) intDigit(pos);
  };

  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\'' || c == '"') {
      const size_t end = s.find(c, i + 1);
      out.append(s.substr(i + 1, end - i - 1));
      i = end;
      continue;
    }
    if (c == '\\') {
      // Scan made sure that a character follows the backslash.
      out += s[++i];
      continue;
    }
    if (s.compare(i, kPerMille.size(), kPerMille) == 0) {
      out += kPerMille;
      i += kPerMille.size() - 1;
      continue;
    }
    if (const size_t n = ExponentLength(s, i); n > 0) {
      if (l.sci && !expDone) {
        expDone = true;
        out += c;
        if (exponent < 0) {
          out += '-';
        } else if (l.expPlus) {
          out += '+';
        }
        AppendPadded(out, static_cast<unsigned long long>(std::abs(exponent)), l.expDigits);
      } else {
        out.append(s.substr(i, n));
      }
      i += n - 1;
      continue;
    }
    switch (c) {
      case '0':
      case '#':
        if (!point) {
          if (!intStarted) {
            intStarted = true;
            leadingDigits(l.intPlaceholders);
          }
          const int pos = --intLeft;
          // Skips a '#' above the highest digit but fills in for '0': 7 prints as "007" with "000"
          // and as "7" with "##0".
          if (pos < numInt || pos < l.minInt) intDigit(pos);
        } else {
          if (fracIndex < fracOut) out += DigitAt(d, d.scale + fracIndex);
          ++fracIndex;
        }
        break;
      case '.':
        if (!point) {
          point = true;
          if (!intStarted) {
            intStarted = true;
            // With no placeholder before the point, the whole integer part goes here, so ".00"
            // prints 12.3 as "12.30" and 0.5 as ".50".
            leadingDigits(0);
          }
          // The point is left out when no decimals follow, so "0.##" prints 5 as "5".
          if (fracOut > 0) out += '.';
        }
        break;
      case ',':
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

// Sections stand for positive, negative and zero values. A missing or empty negative or zero
// section falls back to the first.
bool FormatCustom(const Decimal& value, std::string_view spec, std::string& out, std::string& error) {
  const auto sections = Sections(spec);
  const bool hasZeroSection = sections.size() >= 3 && !sections[2].empty();
  size_t pick = 0;
  if (value.negative && !value.IsZero() && sections.size() >= 2 && !sections[1].empty()) {
    pick = 1;
  } else if (value.IsZero() && hasZeroSection) {
    pick = 2;
  }
  Layout layout;
  if (!Scan(sections[pick], layout, error)) return false;
  Decimal d = value;
  int exponent = 0;
  ApplyLayout(d, layout, exponent);
  if (d.IsZero() && pick != 2 && hasZeroSection) {
    // Rounded to zero: the zero section takes over.
    pick = 2;
    layout = Layout{};
    if (!Scan(sections[pick], layout, error)) return false;
    d = Decimal{};
    ApplyLayout(d, layout, exponent);
  }
  // The minus is added for the first section alone; a negative section such as "(0)" marks the
  // sign itself.
  out = Emit(sections[pick], layout, d, exponent, pick == 0 && d.negative);
  return true;
}

// ---- standard specifiers ----

struct Standard {
  char letter;
  int precision;  // -1 when absent
};

// Accepts a letter followed by nothing or by digits. An empty result makes the caller treat the
// spec as a custom pattern, so "0.00" and "F2x" both end up there.
std::optional<Standard> ParseStandard(std::string_view spec) {
  if (spec.empty() || !IsAsciiLetter(spec[0])) return std::nullopt;
  if (spec.size() == 1) return Standard{spec[0], -1};
  // At most nine digits remain, so the precision cannot overflow an int.
  if (spec.size() > 10) return std::nullopt;
  int precision = 0;
  for (size_t i = 1; i < spec.size(); ++i) {
    if (!IsDigit(spec[i])) return std::nullopt;
    precision = precision * 10 + (spec[i] - '0');
  }
  return Standard{spec[0], precision};
}

// NaN and the infinities return before the spec is read, as they have no digits to lay out. In the
// switch, a case that breaks instead of returning ends at the "does not apply" error at the
// bottom.
bool FormatNumber(const Arg& a, std::string_view spec, std::string& out, std::string& error) {
  const bool integer = a.kind == Arg::Kind::Int || a.kind == Arg::Kind::UInt;
  const bool single = a.kind == Arg::Kind::Float;
  if (!integer) {
    const double v = single ? static_cast<double>(a.f) : a.d;
    if (std::isnan(v)) {
      out = "NaN";
      return true;
    }
    if (std::isinf(v)) {
      out = v < 0 ? "-Infinity" : "Infinity";
      return true;
    }
  }
  Decimal d;
  if (a.kind == Arg::Kind::Int) {
    // Negating in unsigned arithmetic also works for the smallest long long, whose magnitude does
    // not fit the signed type.
    d = FromUnsigned(a.i < 0 ? 0ull - static_cast<unsigned long long>(a.i) : static_cast<unsigned long long>(a.i),
                     a.i < 0);
  } else if (a.kind == Arg::Kind::UInt) {
    d = FromUnsigned(a.u, false);
  } else if (single) {
    d = FromFloating(a.f);
  } else {
    d = FromFloating(a.d);
  }
  auto general = [&] {
    if (integer) return Sign(d) + IntegerDigits(d, false);
    // The limit is at least 7 digits for float and 15 for double, and rises to the number of
    // digits held, so the float 16777216 stays fixed while 1e7 becomes 1E+07.
    return FormatGeneral(d, std::max(static_cast<int>(d.digits.size()), single ? 7 : 15), 'E');
  };

  if (spec.empty()) {
    out = general();
    return true;
  }
  const auto standard = ParseStandard(spec);
  if (!standard) return FormatCustom(d, spec, out, error);
  const int p = standard->precision;
  const char letter = standard->letter;
  if (p > kMaxPrecision) {
    error = "precision of \"" + std::string(spec) + "\" is above " + std::to_string(kMaxPrecision);
    return false;
  }
  switch (letter) {
    case 'D':
    case 'd': {
      if (!integer) break;
      std::string digits = IntegerDigits(d, false);
      // Zeros go in before the sign is added, so -5 with D3 is "-005".
      if (static_cast<int>(digits.size()) < p) digits.insert(0, static_cast<size_t>(p) - digits.size(), '0');
      out = Sign(d) + digits;
      return true;
    }
    case 'X':
    case 'x': {
      if (!integer) break;
      unsigned long long raw = a.u;
      if (a.kind == Arg::Kind::Int) {
        raw = static_cast<unsigned long long>(a.i);
        // Keeps the bits of the argument's own width, so a 32-bit -1 prints as FFFFFFFF instead of
        // sixteen digits. The test avoids a shift by 64, which is undefined.
        if (a.bits < 64) raw &= (1ull << a.bits) - 1;
      }
      const char* hex = letter == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
      std::string digits;
      do {
        digits.insert(digits.begin(), hex[raw & 15u]);
        raw >>= 4;
      } while (raw != 0);
      if (static_cast<int>(digits.size()) < p) digits.insert(0, static_cast<size_t>(p) - digits.size(), '0');
      out = digits;
      return true;
    }
    case 'F':
    case 'f':
    case 'N':
    case 'n':
    case 'P':
    case 'p': {
      const bool percent = letter == 'P' || letter == 'p';
      const bool group = percent || letter == 'N' || letter == 'n';
      const int decimals = p < 0 ? 2 : p;
      // Multiplying by 100 before rounding makes the precision count the decimals of the
      // percentage: 0.1234 with P1 gives 12.3%.
      if (percent && !d.IsZero()) d.scale += 2;
      RoundDecimals(d, decimals);
      out = Sign(d) + IntegerDigits(d, group);
      if (decimals > 0) out += "." + FractionDigits(d, decimals);
      if (percent) out += '%';
      return true;
    }
    case 'E':
    case 'e': {
      const int decimals = p < 0 ? 6 : p;
      // One digit stands before the point, hence the extra one. 1234.5 with E2 keeps "123" and
      // prints 1.23E+003.
      RoundKeep(d, decimals + 1);
      out = Sign(d);
      out += DigitAt(d, 0);
      if (decimals > 0) {
        out += '.';
        for (int i = 1; i <= decimals; ++i) out += DigitAt(d, i);
      }
      const int e = d.IsZero() ? 0 : d.scale - 1;
      out += letter;
      out += e < 0 ? '-' : '+';
      AppendPadded(out, static_cast<unsigned long long>(std::abs(e)), 3);
      return true;
    }
    case 'G':
    case 'g':
      if (p <= 0) {
        out = general();
      } else {
        // The precision counts significant digits and also sets the switch to an exponent: 12345
        // with G2 gives 1.2E+04.
        RoundKeep(d, p);
        out = FormatGeneral(d, p, letter == 'g' ? 'e' : 'E');
      }
      return true;
    case 'R':
    case 'r':
      if (integer) break;
      out = general();
      return true;
    default:
      error = "unknown format specifier \"" + std::string(spec) + "\"";
      return false;
  }
  error = "format \"" + std::string(spec) + "\" does not apply to " + (integer ? "an integer" : "a floating-point number");
  return false;
}

// Bool, character and text arguments ignore the spec. An object receives it, and a std::exception
// from its conversion becomes an ordinary format error.
bool FormatArgument(const Arg& a, std::string_view spec, std::string& out, std::string& error) {
  switch (a.kind) {
    case Arg::Kind::Bool:
      out = a.b ? "True" : "False";
      return true;
    case Arg::Kind::Char:
      out.assign(1, a.c);
      return true;
    case Arg::Kind::Text:
      out.assign(a.text);
      return true;
    case Arg::Kind::Object:
      try {
        out = a.toString(a.object, spec);
      } catch (const std::exception& e) {
        error = std::string("argument's ToString failed: ") + e.what();
        return false;
      }
      return true;
    default:
      return FormatNumber(a, spec, out, error);
  }
}

// Counts the UTF-8 bytes that are not continuation bytes, so alignment treats an accented letter
// of two bytes as one column.
size_t CodePoints(std::string_view s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
  }));
}

// Reads digits at j into value; false when there are none or the value passes `limit`.
bool ReadNumber(std::string_view p, size_t& j, long long limit, long long& value) {
  if (j >= p.size() || !IsDigit(p[j])) return false;
  value = 0;
  while (j < p.size() && IsDigit(p[j])) {
    value = value * 10 + (p[j] - '0');
    // Testing after each digit keeps the value near the limit, so a long run of digits cannot
    // overflow.
    if (value > limit) return false;
    ++j;
  }
  return true;
}

void SkipSpaces(std::string_view p, size_t& j) {
  while (j < p.size() && p[j] == ' ') ++j;
}

// Appends to out as it goes, so after a failure out holds a partial result, which Format discards.
bool FormatPattern(std::string_view p, const Arg* args, size_t count, std::string& out, std::string& error) {
  size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    if (c == '}') {
      if (i + 1 < p.size() && p[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      error = "unmatched '}' at position " + std::to_string(i);
      return false;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < p.size() && p[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    const std::string where = " in the item at position " + std::to_string(i);
    size_t j = i + 1;
    long long index = 0;
    if (!ReadNumber(p, j, kMaxIndex, index)) {
      error = "bad argument index" + where;
      return false;
    }
    SkipSpaces(p, j);
    long long alignment = 0;
    if (j < p.size() && p[j] == ',') {
      ++j;
      SkipSpaces(p, j);
      // A minus asks for left alignment and is kept as a negative number until padding: 3.14159
      // with "{0,6:F2}" gets two spaces before "3.14", and "{0,-6:F2}" gets them after.
      const bool left = j < p.size() && p[j] == '-';
      if (left) ++j;
      if (!ReadNumber(p, j, kMaxAlignment, alignment)) {
        error = "bad alignment" + where;
        return false;
      }
      if (left) alignment = -alignment;
      SkipSpaces(p, j);
    }
    std::string_view spec;
    if (j < p.size() && p[j] == ':') {
      const size_t start = ++j;
      while (j < p.size() && p[j] != '}' && p[j] != '{') ++j;
      spec = p.substr(start, j - start);
    }
    if (j >= p.size() || p[j] != '}') {
      error = "unclosed or malformed item at position " + std::to_string(i);
      return false;
    }
    if (static_cast<size_t>(index) >= count) {
      error = "argument index " + std::to_string(index) + " is out of range (" + std::to_string(count) +
              (count == 1 ? " argument)" : " arguments)");
      return false;
    }
    std::string item;
    if (!FormatArgument(args[index], spec, item, error)) return false;
    const size_t width = CodePoints(item);
    const size_t want = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
    if (width < want && alignment > 0) out.append(want - width, ' ');
    out += item;
    if (width < want && alignment < 0) out.append(want - width, ' ');
    i = j + 1;
  }
  return true;
}

}  // namespace

namespace format_detail {

// After an error the caller gets the raw pattern back, so the text stays visible next to the log
// entry.
std::string Format(std::string_view pattern, const Arg* args, std::size_t count) {
  std::string out, error;
  out.reserve(pattern.size() + 8 * count);
  if (FormatPattern(pattern, args, count, out, error)) return out;
  Debug::LogError("StringFormat: bad pattern \"" + std::string(pattern) + "\": " + error);
  return std::string(pattern);
}

}  // namespace format_detail

namespace {

std::string FormatOne(const Arg& a, std::string_view spec) {
  std::string out, error;
  if (FormatNumber(a, spec, out, error)) return out;
  Debug::LogError("FormatFloat: bad format \"" + std::string(spec) + "\": " + error);
  // An empty spec takes the general form, which cannot fail, so a bad spec still yields a readable
  // number.
  FormatNumber(a, {}, out, error);
  return out;
}

}  // namespace

std::string FormatFloat(double value, std::string_view spec) {
  Arg a;
  a.kind = Arg::Kind::Double;
  a.d = value;
  return FormatOne(a, spec);
}

// Kept apart from the double overload so that digits come from the float itself: 0.1f prints as
// 0.1, while widening it first would give 0.10000000149011612.
std::string FormatFloat(float value, std::string_view spec) {
  Arg a;
  a.kind = Arg::Kind::Float;
  a.f = value;
  return FormatOne(a, spec);
}

}  // namespace engine
