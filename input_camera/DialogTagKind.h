#pragma once
// The kinds of dialog value tag. A member's name is the word that opens its tags ("Speaker.Anna",
// "Reply.3"); the bare name of Reply as a whole tag marks a line of the reply side.
#include <array>
#include <cstdint>

#include "engine/core/EnumInfo.h"

namespace game {

enum class DialogTagKind : int32_t {
  None = 0,
  Speaker = 1,
  Reply = 2,
};

}  // namespace game

template <>
struct engine::EnumTable<game::DialogTagKind> {
  using K = game::DialogTagKind;
  static constexpr std::array members{
      EnumMember<K>{K::None, "None"},
      EnumMember<K>{K::Speaker, "Speaker"},
      EnumMember<K>{K::Reply, "Reply"},
  };
};
static_assert(engine::EnumTableValid<game::DialogTagKind>());
