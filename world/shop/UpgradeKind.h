#pragma once
// The effect an upgrade has (1 to 15), named by what it changes on the player. Stored in saved
// upgrade records: never renumber. Each member carries the UpgradeGroupAttribute of the shop's
// chain view that shows upgrades of its kind.
#include <array>
#include <cstdint>

#include "engine/core/EnumInfo.h"

namespace game {

enum class UpgradeKind : int32_t {
  None = 0,
  AttackCooldown = 1,      // the weapon's attack interval shrinks by value %
  Damage = 2,              // damage grows by value %
  LockedWeapon = 3,        // the inventory accepts the locked primary weapon
  MaxHealth = 4,           // maximum health grows by value %, health refilled
  Regeneration = 5,        // heals value % every value3 seconds
  LowHealthBonus = 6,      // below value2 % health, damage bonus grows by value %
  GrenadeThrow = 7,        // grenades can be thrown
  DoorBreaking = 8,        // the player's hits break doors
  MinePlanting = 9,        // corpses take mines luring monsters within value
  AnimationSpeed = 10,     // animations run value % faster
  Push = 11,               // the push skill
  Finisher = 12,           // value % chance to finish targets below value2 % health
  FriendChanceAttack = 13, // a marked friend attacks with a value % chance bonus
  FriendSecondAttack = 14, // a marked friend gains a second attack
  LifeDrain = 15,          // low health drains the healthiest team members
};

// The chain view of the shop that shows upgrades of a kind.
struct UpgradeGroupAttribute {
  int32_t groupId = 0;
};

// The shop's chain views, by group id.
namespace upgrade_groups {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kWeapon = 1;
inline constexpr int32_t kVitals = 2;
inline constexpr int32_t kSkills = 3;
inline constexpr int32_t kTeam = 4;
inline constexpr int32_t kMovement = 5;
}  // namespace upgrade_groups

}  // namespace game

template <>
struct engine::EnumTable<game::UpgradeKind> {
  using K = game::UpgradeKind;
  using G = game::UpgradeGroupAttribute;
  using M = engine::EnumMember<K, G>;
  static constexpr std::array members{
      M{K::None, "None", G{game::upgrade_groups::kNone}},
      M{K::AttackCooldown, "AttackCooldown", G{game::upgrade_groups::kWeapon}},
      M{K::Damage, "Damage", G{game::upgrade_groups::kWeapon}},
      M{K::LockedWeapon, "LockedWeapon", G{game::upgrade_groups::kWeapon}},
      M{K::MaxHealth, "MaxHealth", G{game::upgrade_groups::kVitals}},
      M{K::Regeneration, "Regeneration", G{game::upgrade_groups::kVitals}},
      M{K::LowHealthBonus, "LowHealthBonus", G{game::upgrade_groups::kWeapon}},
      M{K::GrenadeThrow, "GrenadeThrow", G{game::upgrade_groups::kSkills}},
      M{K::DoorBreaking, "DoorBreaking", G{game::upgrade_groups::kMovement}},
      M{K::MinePlanting, "MinePlanting", G{game::upgrade_groups::kSkills}},
      M{K::AnimationSpeed, "AnimationSpeed", G{game::upgrade_groups::kMovement}},
      M{K::Push, "Push", G{game::upgrade_groups::kSkills}},
      M{K::Finisher, "Finisher", G{game::upgrade_groups::kWeapon}},
      M{K::FriendChanceAttack, "FriendChanceAttack", G{game::upgrade_groups::kTeam}},
      M{K::FriendSecondAttack, "FriendSecondAttack", G{game::upgrade_groups::kTeam}},
      M{K::LifeDrain, "LifeDrain", G{game::upgrade_groups::kVitals}},
  };
};
static_assert(engine::EnumTableValid<game::UpgradeKind>());
