/*
 * Pairs each prompt action with its text key in a table checked at compile time.
 */
#pragma once
// Labels of input prompts: a member's name is the prompt text's key.
#include <array>
#include <string>

#include "engine/core/EnumInfo.h"

namespace game {

enum class PromptActionKey : int {
  Move = 0,
  Look = 1,
  Interact = 2,
  Shoot = 3,
  Aim = 4,
  Throw = 5,
  Pause = 6,
  Inventory = 7,
  Confirm = 8,
  Back = 9,
};

}  // namespace game

// The strings are written by hand, so a new or renamed member needs its entry changed here too.
template <>
struct engine::EnumTable<game::PromptActionKey> {
  using K = game::PromptActionKey;
  static constexpr std::array members{
      EnumMember<K>{K::Move, "Move"},     EnumMember<K>{K::Look, "Look"},   EnumMember<K>{K::Interact, "Interact"},
      EnumMember<K>{K::Shoot, "Shoot"},   EnumMember<K>{K::Aim, "Aim"},     EnumMember<K>{K::Throw, "Throw"},
      EnumMember<K>{K::Pause, "Pause"},   EnumMember<K>{K::Inventory, "Inventory"},
      EnumMember<K>{K::Confirm, "Confirm"}, EnumMember<K>{K::Back, "Back"},
  };
};
// A table that fails the check stops the build instead of failing at run time.
static_assert(engine::EnumTableValid<game::PromptActionKey>());
