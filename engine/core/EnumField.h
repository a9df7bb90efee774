/*
 * Reads or writes one enumeration value under a key of the archive's current node. On read, the
 * value changes only for a known name or an integer; other content is reported as an error.
 */
#pragma once
// An enumeration field written by member name; numbers are accepted on read.
#include <string>
#include <string_view>

#include "engine/core/Archive.h"
#include "engine/core/EnumInfo.h"

namespace engine {

template <HasEnumTable E>
void EnumField(Archive& a, std::string_view key, E& value) {
  if (a.writing()) {
    a.node()[std::string(key)] = EnumToString(value);
    return;
  }
  if (!a.node().is_object()) return;
  auto it = a.node().find(key);
  // An absent key is no error: the caller's value stays as its default.
  if (it == a.node().end()) return;
  if (it->is_string()) {
    // The true ignores ASCII letter case.
    if (auto parsed = EnumParse<E>(it->template get<std::string>(), true)) value = *parsed;
    else a.Error("field '" + std::string(key) + "' names no member: '" + it->template get<std::string>() + "'");
  } else if (it->is_number_integer()) {
    value = static_cast<E>(it->template get<int>());
  } else {
    a.Error("field '" + std::string(key) + "' has the wrong type");
  }
}

}  // namespace engine
