#pragma once
// Why a door does not open for the player.
#include <cstdint>

#include "engine/core/EnumInfo.h"

namespace game {

enum class DoorBlockState : int32_t {
  None = 0,
  Fire = 1,           // a fire burns in front of it; the floor-fire sound loops
  Barred = 2,         // blocked for another authored reason; hits are ignored
  QuestsPending = 3,  // the level's required quests are not done; hits are ignored
};

}  // namespace game

template <>
struct engine::EnumTable<game::DoorBlockState> {
  using K = game::DoorBlockState;
  static constexpr std::array members{EnumMember<K>{K::None, "None"}, EnumMember<K>{K::Fire, "Fire"},
                                      EnumMember<K>{K::Barred, "Barred"},
                                      EnumMember<K>{K::QuestsPending, "QuestsPending"}};
};
static_assert(engine::EnumTableValid<game::DoorBlockState>());
