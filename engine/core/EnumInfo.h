#pragma once
// Compile-time member tables of enumerations whose member names (or per-member attributes) code reads at
// run time, as the engine's reflection would give them: ToString, Parse, GetValues, member attributes.
//
// Specialise EnumTable next to the enumeration, in declaration order:
//
//   enum class Fruit { Apple = 1, Pear = 2 };
//   template <> struct engine::EnumTable<Fruit> {
//     static constexpr std::array members{
//         engine::EnumMember<Fruit>{Fruit::Apple, "Apple"},
//         engine::EnumMember<Fruit>{Fruit::Pear, "Pear"},
//     };
//   };
//   static_assert(engine::EnumTableValid<Fruit>());
//
// With attributes, give EnumMember a second type: EnumMember<SoundId, SoundInfo>{SoundId::Hit, "Hit", {"fx/hit"}}.
// Lookups are linear scans over the table (tables are small); everything is usable in constant expressions.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

struct NoEnumAttributes {
  friend constexpr bool operator==(const NoEnumAttributes&, const NoEnumAttributes&) = default;
};

template <class E, class Attributes = NoEnumAttributes>
struct EnumMember {
  static_assert(std::is_enum_v<E>, "EnumMember describes a member of an enumeration");
  using Enum = E;
  using Attr = Attributes;
  E value{};
  std::string_view name;
  Attributes attributes{};
};

// Primary template left undefined: an enumeration without a table has no names.
template <class E>
struct EnumTable;

template <class E>
concept HasEnumTable = std::is_enum_v<E> && requires {
  EnumTable<E>::members.size();
  EnumTable<E>::members[0].value;
  EnumTable<E>::members[0].name;
};

namespace enum_detail {
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}
}  // namespace enum_detail

// The whole table, in declaration order.
template <HasEnumTable E>
constexpr const auto& EnumMembers() {
  return EnumTable<E>::members;
}

template <HasEnumTable E>
constexpr size_t EnumCount() {
  return EnumTable<E>::members.size();
}

// The table entry of a value (its name and attributes), or null when no member has that value.
template <HasEnumTable E>
constexpr const auto* EnumFind(E value) {
  using Member = typename std::remove_cvref_t<decltype(EnumTable<E>::members)>::value_type;
  for (const Member& m : EnumTable<E>::members)
    if (m.value == value) return &m;
  return static_cast<const Member*>(nullptr);
}

template <HasEnumTable E>
constexpr bool EnumIsDefined(E value) {
  return EnumFind(value) != nullptr;
}

// The member's name; empty when the value names no member.
template <HasEnumTable E>
constexpr std::string_view EnumName(E value) {
  const auto* m = EnumFind(value);
  return m ? m->name : std::string_view{};
}

// The engine's ToString of an enumeration value: the member's name, or the number for a value that names none.
template <HasEnumTable E>
std::string EnumToString(E value) {
  if (const auto* m = EnumFind(value)) return std::string(m->name);
  return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// The member of that exact name (optionally ignoring ASCII letter case), or nothing. Numbers are not names.
template <HasEnumTable E>
constexpr std::optional<E> EnumParse(std::string_view name, bool ignoreCase = false) {
  if (name.empty()) return std::nullopt;
  for (const auto& m : EnumTable<E>::members)
    if (ignoreCase ? enum_detail::EqualsIgnoreCase(m.name, name) : m.name == name) return m.value;
  return std::nullopt;
}

// Every member's value, in declaration order.
template <HasEnumTable E>
constexpr auto EnumValues() {
  std::array<E, EnumCount<E>()> out{};
  for (size_t i = 0; i < out.size(); ++i) out[i] = EnumTable<E>::members[i].value;
  return out;
}

// The table is well formed: every name non-empty and unique, every value unique. For a static_assert
// beside the table.
template <HasEnumTable E>
constexpr bool EnumTableValid() {
  const auto& ms = EnumTable<E>::members;
  for (size_t i = 0; i < ms.size(); ++i) {
    if (ms[i].name.empty()) return false;
    for (size_t j = i + 1; j < ms.size(); ++j)
      if (ms[i].name == ms[j].name || ms[i].value == ms[j].value) return false;
  }
  return true;
}

}  // namespace engine
