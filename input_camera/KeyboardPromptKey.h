#pragma once
// Keyboard prompt texts: a member's name is the key shown in a prompt.
#include <array>

#include "engine/core/EnumInfo.h"

namespace game {

enum class KeyboardPromptKey : int {
  None = 0,
  E = 1,  // interact, hold to use
  Q = 2,  // switch weapon
  M = 3,  // map and inventory
  Space = 4,
  Esc = 5,
};

}  // namespace game

template <>
struct engine::EnumTable<game::KeyboardPromptKey> {
  using K = game::KeyboardPromptKey;
  static constexpr std::array members{
      EnumMember<K>{K::None, "None"}, EnumMember<K>{K::E, "E"},         EnumMember<K>{K::Q, "Q"},
      EnumMember<K>{K::M, "M"},       EnumMember<K>{K::Space, "Space"}, EnumMember<K>{K::Esc, "Esc"},
  };
};
static_assert(engine::EnumTableValid<game::KeyboardPromptKey>());
