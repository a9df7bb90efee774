#pragma once
// The integer kind of a hit, read by the victim's death reaction. An open set: attack assets may
// configure other values.
namespace game::AttackType {

inline constexpr int Fire = 4;          // contact zones, door fire
inline constexpr int Electricity = 8;   // electrified objects
inline constexpr int Explosion = 16;    // grenades
inline constexpr int Weapon = 32;       // melee weapons, instant kills
inline constexpr int LongRange = 67;    // the default of bullets
inline constexpr int QuestFailed = 68;  // only from configured assets and the failed-quest kill

}  // namespace game::AttackType
