// Numbers read from JSON: a value that does not fit the field is refused with an error naming the
// field, and the field keeps what it held.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Archive.h"

using namespace engine;

namespace {

// Each table row makes one round trip: a JSON object with a single member is read into a fresh
// Numbers, the whole struct is written to new JSON, and that member's text is compared with the
// row. Because the fields start at recognisable values, mostly 7 or 5, a refused number that was
// zeroed or clamped instead of being left alone shows up in the output. Errors are collected in a
// list made anew per row, so no row depends on another.
enum class Small : std::uint8_t { A = 1, B = 200 };

struct Numbers {
  int i = 7;
  unsigned u = 7;
  std::int64_t l = 7;
  std::uint64_t ul = 7;
  float f = 7;
  double d = 7;
  bool b = false;
  Small e = Small::A;
  std::vector<int> list;
  Vector2Int cell{5, 5};
  Vector3 at{5, 5, 5};
  LayerMask mask;
  void Serialize(Archive& a) {
    a("i", i);
    a("u", u);
    a("l", l);
    a("ul", ul);
    a("f", f);
    a("d", d);
    a("b", b);
    a("e", e);
    a("list", list);
    a("cell", cell);
    a("at", at);
    a("mask", mask);
  }
};

// stored is pasted into the document as raw JSON, so a string value brings its own quotes, as in
// "\"3\"". read must match dump() exactly: an untouched float 7 is "7.0", and an accepted 1e300 is
// "1e+300".
struct Case {
  const char* field;
  const char* stored;  // the JSON text of the member
  const char* read;    // the member written back after the read
  const char* error;   // a part of the error; empty when none is expected
};

// Fractions are cut toward zero before the range counts, so -0.5 fits an unsigned field as 0 while
// -1 does not. A refused list element still takes its place: [1,99999999999,3] gives [1,0,3], the
// 0 being the value of a new element. In a vector object the good members are kept, but one bad
// element refuses the whole array form.
const Case kCases[] = {
    {"i", "1e300", "7", "out of range"},
    {"i", "99999999999", "7", "out of range"},
    {"i", "2147483648", "7", "out of range"},
    {"i", "-2147483649", "7", "out of range"},
    {"i", "2147483647", "2147483647", ""},
    {"i", "-2147483648", "-2147483648", ""},
    {"i", "3.9", "3", ""},
    {"i", "-3.9", "-3", ""},
    {"i", "\"3\"", "7", "wrong type"},
    {"u", "-1", "7", "out of range"},
    {"u", "4294967296", "7", "out of range"},
    {"u", "4294967295", "4294967295", ""},
    {"u", "-0.5", "0", ""},
    {"l", "9223372036854775807", "9223372036854775807", ""},
    {"l", "-9223372036854775808", "-9223372036854775808", ""},
    {"l", "9223372036854775808", "7", "out of range"},
    {"l", "9.3e18", "7", "out of range"},
    {"ul", "18446744073709551615", "18446744073709551615", ""},
    {"ul", "-1", "7", "out of range"},
    {"ul", "2e19", "7", "out of range"},
    {"f", "1e300", "7.0", "out of range"},
    {"f", "-1e300", "7.0", "out of range"},
    {"f", "0.5", "0.5", ""},
    {"f", "12", "12.0", ""},
    {"d", "1e300", "1e+300", ""},
    {"b", "true", "true", ""},
    {"b", "0", "false", ""},
    {"b", "2", "true", ""},
    {"b", "18446744073709551615", "true", ""},
    {"b", "1.5", "false", "wrong type"},
    {"e", "200", "200", ""},
    {"e", "256", "1", "out of range"},
    {"e", "-1", "1", "out of range"},
    {"e", "1e300", "1", "out of range"},
    {"list", "[1,99999999999,3]", "[1,0,3]", "out of range"},
    {"cell", R"({"x":1e300,"y":2})", R"({"x":5,"y":2})", "field 'cell'"},
    {"at", R"({"x":1e300,"y":2})", R"({"x":5.0,"y":2.0,"z":5.0})", "field 'at'"},
    {"at", "[1,2,1e300]", R"({"x":5.0,"y":5.0,"z":5.0})", "field 'at'"},
    {"mask", "99999999999", "0", "field 'mask'"},
    {"mask", "5", "5", ""},
};

TEST(ArchiveNumbers, ValuesThatDoNotFitAreRefusedAndTheFieldKeepsItsValue) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.stored);
    Json in = Json::parse("{\"" + std::string(c.field) + "\":" + c.stored + "}");
    std::vector<std::string> errors;
    Numbers n;
    Archive reader(Archive::Mode::Read, in, nullptr, &errors);
    // The document holds one of the twelve members Serialize asks for; the error counts below hold
    // only if absent members report nothing.
    n.Serialize(reader);

    Json out;
    Archive writer(Archive::Mode::Write, out);
    n.Serialize(writer);
    EXPECT_EQ(out[c.field].dump(), c.read);
    if (*c.error == '\0') {
      EXPECT_TRUE(errors.empty()) << errors.front();
    } else {
      EXPECT_EQ(errors.size(), 1u);
      // EXPECT_EQ does not end the test, so an empty list has to skip the checks that index
      // errors[0].
      if (errors.empty()) continue;
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
      EXPECT_NE(errors[0].find("'" + std::string(c.field) + "'"), std::string::npos) << errors[0];
    }
  }
}

}  // namespace
