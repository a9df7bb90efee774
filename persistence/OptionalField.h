#pragma once
// Optional record fields in JSON text: an absent value is written as null and null reads back as
// absent, so "no record" survives a save and load.
#include <optional>

#include "engine/core/Archive.h"

namespace engine {

template <class T>
struct ArchiveTraits<std::optional<T>> {
  static void Write(Archive& a, Json& j, const std::optional<T>& v) {
    if (v) a.WriteValue(j, *v);
    else j = nullptr;
  }
  static bool Read(Archive& a, const Json& j, std::optional<T>& v) {
    if (j.is_null()) {
      v.reset();
      return true;
    }
    T value{};
    if (!a.ReadValue(j, value)) return false;
    v = std::move(value);
    return true;
  }
};

}  // namespace engine
