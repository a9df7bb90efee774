#pragma once
// The animation roles of the player and companions. Each member's name is the trigger parameter of
// the authored Animator controllers: never rename one without its controllers.
#include <array>

#include "engine/core/EnumInfo.h"

namespace game {

enum class CharacterAnimationState {
  Initial = 0,
  Idle = 1,
  IdleArmed = 2,
  RunAlternate = 3,
  Run = 4,
  RunArmed = 5,
  Electrocuted = 6,
  Spare = 7,
  CompanionRunA = 8,
  CompanionRunB = 9,
  CompanionRunAlternate = 10,
  CompanionGreet = 11,
  CompanionRunC = 12,
  CompanionElectrocuted = 13,
  CompanionSpare = 14,
  Hammering = 15,
  Digging = 16,
  Death = 17,
  ActionB = 18,
  OverlayA = 19,
  OverlayB = 20,
  ActionA = 21,
  Unused = 22,
  HeavyIdle = 23,
  HeavyRun = 24,
};

}  // namespace game

template <>
struct engine::EnumTable<game::CharacterAnimationState> {
  using T = game::CharacterAnimationState;
  static constexpr std::array members{
      EnumMember<T>{T::Initial, "Initial"},
      EnumMember<T>{T::Idle, "Idle"},
      EnumMember<T>{T::IdleArmed, "IdleArmed"},
      EnumMember<T>{T::RunAlternate, "RunAlternate"},
      EnumMember<T>{T::Run, "Run"},
      EnumMember<T>{T::RunArmed, "RunArmed"},
      EnumMember<T>{T::Electrocuted, "Electrocuted"},
      EnumMember<T>{T::Spare, "Spare"},
      EnumMember<T>{T::CompanionRunA, "CompanionRunA"},
      EnumMember<T>{T::CompanionRunB, "CompanionRunB"},
      EnumMember<T>{T::CompanionRunAlternate, "CompanionRunAlternate"},
      EnumMember<T>{T::CompanionGreet, "CompanionGreet"},
      EnumMember<T>{T::CompanionRunC, "CompanionRunC"},
      EnumMember<T>{T::CompanionElectrocuted, "CompanionElectrocuted"},
      EnumMember<T>{T::CompanionSpare, "CompanionSpare"},
      EnumMember<T>{T::Hammering, "Hammering"},
      EnumMember<T>{T::Digging, "Digging"},
      EnumMember<T>{T::Death, "Death"},
      EnumMember<T>{T::ActionB, "ActionB"},
      EnumMember<T>{T::OverlayA, "OverlayA"},
      EnumMember<T>{T::OverlayB, "OverlayB"},
      EnumMember<T>{T::ActionA, "ActionA"},
      EnumMember<T>{T::Unused, "Unused"},
      EnumMember<T>{T::HeavyIdle, "HeavyIdle"},
      EnumMember<T>{T::HeavyRun, "HeavyRun"},
  };
};
static_assert(engine::EnumTableValid<game::CharacterAnimationState>());

namespace game {
// The Animator hash of a role's trigger (the hash of the member's name).
int AnimationTriggerHash(CharacterAnimationState state);
}  // namespace game
