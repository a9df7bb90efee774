#pragma once
// The animation roles of the monsters. Each member's name is the parameter of the authored Animator
// controllers: never rename one without its controllers.
#include <array>

#include "engine/core/EnumInfo.h"

namespace game {

enum class MonsterAnimationState {
  Attack0 = 0,
  Attack1 = 1,
  Attack2 = 2,
  Attack3 = 3,
  Attack4 = 4,
  AttackHeavy = 5,
  Hit = 6,
  Spare = 7,
  AttackSpecial = 8,
  Death = 9,
  Idle = 10,
  Moving = 11,
  Standby = 12,
};

}  // namespace game

template <>
struct engine::EnumTable<game::MonsterAnimationState> {
  using T = game::MonsterAnimationState;
  static constexpr std::array members{
      EnumMember<T>{T::Attack0, "Attack0"},         EnumMember<T>{T::Attack1, "Attack1"},
      EnumMember<T>{T::Attack2, "Attack2"},         EnumMember<T>{T::Attack3, "Attack3"},
      EnumMember<T>{T::Attack4, "Attack4"},         EnumMember<T>{T::AttackHeavy, "AttackHeavy"},
      EnumMember<T>{T::Hit, "Hit"},                 EnumMember<T>{T::Spare, "Spare"},
      EnumMember<T>{T::AttackSpecial, "AttackSpecial"}, EnumMember<T>{T::Death, "Death"},
      EnumMember<T>{T::Idle, "Idle"},               EnumMember<T>{T::Moving, "Moving"},
      EnumMember<T>{T::Standby, "Standby"},
  };
};
static_assert(engine::EnumTableValid<game::MonsterAnimationState>());

namespace game {
// The Animator hash of a role's parameter (the hash of the member's name).
int MonsterTriggerHash(MonsterAnimationState state);
}  // namespace game
