#pragma once
// Reads per-member data of an enumeration from its engine::EnumTable. A member carries an attribute
// of type T when its attributes are a T, an engaged std::optional<T>, or a std::tuple holding either
// (the first such element counts).
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

#include "engine/core/Debug.h"
#include "engine/core/EnumInfo.h"

namespace game {

class EnumAttributeLookup {
 public:
  EnumAttributeLookup() = delete;

  // The member's attribute T, or nothing when it carries none. A value that names no member is
  // logged as an error and gives nothing.
  template <class T, engine::HasEnumTable E>
  static std::optional<T> Get(E value) {
    const auto* member = engine::EnumFind(value);
    if (!member) {
      engine::Debug::LogError("EnumAttributeLookup.Get: " +
                              std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<E>>(value))) +
                              " is not a member of its enumeration");
      return std::nullopt;
    }
    return From<T>(member->attributes);
  }

 private:
  template <class U>
  struct IsTuple : std::false_type {};
  template <class... U>
  struct IsTuple<std::tuple<U...>> : std::true_type {};

  template <class T, class A>
  static std::optional<T> From(const A& attributes) {
    if constexpr (std::is_same_v<A, T>) {
      return attributes;
    } else if constexpr (std::is_same_v<A, std::optional<T>>) {
      return attributes;
    } else if constexpr (IsTuple<A>::value) {
      std::optional<T> found;
      std::apply(
          [&found](const auto&... element) {
            ((found ? void() : void(found = From<T>(element))), ...);
          },
          attributes);
      return found;
    } else {
      return std::nullopt;
    }
  }
};

}  // namespace game
