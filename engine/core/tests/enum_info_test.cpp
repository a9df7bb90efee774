// Enumeration member tables: names, parsing, values, attributes, table checks.
#include "engine/core/EnumInfo.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// The values have gaps, include a negative one and are not in rising order, so table order and
// numeric order can be told apart.
enum class Fruit : int { Apple = 1, Pear = 2, Plum = 7, Negative = -3 };

// Extra data carried by each Sound entry. The path is only a view, so it must point at text that
// outlives the table, such as a literal.
struct SoundInfo {
  std::string_view path;
  int priority = 0;
};
// The character-sized type is chosen for the number printing check, and 2 and 3 are left free as
// undefined values.
enum class Sound : unsigned char { Hit = 0, Step = 1, Door = 4 };

// Broken tables, for the validity check.
enum class Doubled { A = 0, B = 1 };
// Its only table entry has an empty name, which could not be told from the empty result EnumName
// gives for an undefined value.
enum class Unnamed { A = 0 };

}  // namespace

// A specialization must stand in a namespace that encloses the template, so the unnamed namespace
// is closed for the tables and opened again after them.
template <>
struct engine::EnumTable<Fruit> {
  // The array's element type and size are deduced from the entries, so adding a member needs no
  // count to be updated.
  static constexpr std::array members{
      EnumMember<Fruit>{Fruit::Apple, "Apple"},
      EnumMember<Fruit>{Fruit::Pear, "Pear"},
      EnumMember<Fruit>{Fruit::Plum, "Plum"},
      EnumMember<Fruit>{Fruit::Negative, "Negative"},
  };
};

template <>
struct engine::EnumTable<Sound> {
  // Naming SoundInfo as the second argument adds the attributes, filled by the inner braces.
  static constexpr std::array members{
      EnumMember<Sound, SoundInfo>{Sound::Hit, "Hit", {"fx/hit", 2}},
      EnumMember<Sound, SoundInfo>{Sound::Step, "Step", {"fx/step", 0}},
      EnumMember<Sound, SoundInfo>{Sound::Door, "Door", {"world/door", 1}},
  };
};

template <>
struct engine::EnumTable<Doubled> {
  // Two names share the value A, so a lookup by value would be ambiguous; the table must be judged
  // invalid.
  static constexpr std::array members{
      EnumMember<Doubled>{Doubled::A, "A"},
      EnumMember<Doubled>{Doubled::A, "Alias"},
  };
};

template <>
struct engine::EnumTable<Unnamed> {
  static constexpr std::array members{EnumMember<Unnamed>{Unnamed::A, ""}};
};

namespace {

using engine::EnumCount;
using engine::EnumFind;
using engine::EnumIsDefined;
using engine::EnumName;
using engine::EnumParse;
using engine::EnumToString;
using engine::EnumValues;

// Everything is usable at compile time.
static_assert(engine::EnumTableValid<Fruit>());
static_assert(engine::EnumTableValid<Sound>());
static_assert(!engine::EnumTableValid<Doubled>());
static_assert(!engine::EnumTableValid<Unnamed>());
static_assert(EnumName(Fruit::Plum) == "Plum");
static_assert(EnumParse<Fruit>("Pear") == Fruit::Pear);
static_assert(EnumCount<Sound>() == 3);
// Dereferencing a null result is not a constant expression, so a missing entry would stop the
// build here.
static_assert(EnumFind(Sound::Door)->attributes.path == "world/door");
static_assert(engine::HasEnumTable<Fruit>);
static_assert(!engine::HasEnumTable<Fruit*>);
enum class NoTable { X };
static_assert(!engine::HasEnumTable<NoTable>);

TEST(EnumInfo, NamesOfMembersAndOfValuesThatNameNone) {
  struct Case {
    Fruit value;
    std::string_view name;     // EnumName
    std::string_view text;     // EnumToString
    bool defined;
  };
  // Fruit has a fixed underlying type, so casting any int is well defined even when no member has
  // that value. Such values get an empty name, but their text is the signed number.
  const Case cases[] = {
      {Fruit::Apple, "Apple", "Apple", true},
      {Fruit::Plum, "Plum", "Plum", true},
      {Fruit::Negative, "Negative", "Negative", true},
      {static_cast<Fruit>(3), "", "3", false},
      {static_cast<Fruit>(-1), "", "-1", false},
      {static_cast<Fruit>(0), "", "0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EnumName(c.value), c.name);
    EXPECT_EQ(EnumToString(c.value), c.text);
    EXPECT_EQ(EnumIsDefined(c.value), c.defined);
  }
  // Unsigned char underlying type prints as a number, not as a character.
  EXPECT_EQ(EnumToString(static_cast<Sound>(65)), "65");
}

TEST(EnumInfo, ParseByName) {
  struct Case {
    std::string_view text;
    bool ignoreCase;
    std::optional<Fruit> expected;
  };
  // The whole text must match: a prefix, an extra letter or a leading space fails, and ignoring
  // case relaxes nothing else.
  const Case cases[] = {
      {"Apple", false, Fruit::Apple},
      {"Negative", false, Fruit::Negative},
      {"apple", false, std::nullopt},
      {"apple", true, Fruit::Apple},
      {"PLUM", true, Fruit::Plum},
      {"Appl", true, std::nullopt},
      {"Apples", false, std::nullopt},
      {" Apple", false, std::nullopt},
      {"1", false, std::nullopt},  // numbers are not names
      {"", false, std::nullopt},
      {"", true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.ignoreCase ? " (ignoring case)" : ""));
    EXPECT_EQ(EnumParse<Fruit>(c.text, c.ignoreCase), c.expected);
  }
}

TEST(EnumInfo, NamesRoundTripThroughParse) {
  // Works only while names are unique within the table.
  for (Fruit f : EnumValues<Fruit>()) EXPECT_EQ(EnumParse<Fruit>(EnumName(f)), f);
}

TEST(EnumInfo, ValuesInDeclarationOrder) {
  constexpr auto values = EnumValues<Fruit>();
  static_assert(values.size() == 4);
  EXPECT_EQ(values[0], Fruit::Apple);
  EXPECT_EQ(values[1], Fruit::Pear);
  EXPECT_EQ(values[2], Fruit::Plum);
  // Negative comes last although its value is the smallest, so the values are not sorted.
  EXPECT_EQ(values[3], Fruit::Negative);
}

TEST(EnumInfo, AttributesOfAMember) {
  const auto* door = EnumFind(Sound::Door);
  // ASSERT stops the test here, because the lines below dereference the pointer.
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->name, "Door");
  EXPECT_EQ(door->attributes.path, "world/door");
  EXPECT_EQ(door->attributes.priority, 1);
  EXPECT_EQ(EnumFind(static_cast<Sound>(2)), nullptr);  // a gap in the values
}

}  // namespace
