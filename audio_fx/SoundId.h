/*
 * Generates an enum and its reflection table from one macro list, so a sound's number, name and
 * display path are written in a single row. The list is expanded twice: into enumerators, then
 * into a constexpr array of member records that the lookups index directly with the enum's number.
 * That indexing holds only while the rows are dense and ordered from 0, which compile-time checks
 * at the end verify. A new sound goes in as a last row with the next number, together with a
 * raised count constant; if the two disagree, the build stops.
 */
#pragma once
// The closed table of the game's sound events. The numbers are what authored data stores (sound entries
// in prefabs and scenes, behaviour-tree task fields): never renumber a member. Each member has a display
// path "Family/Group/Name" for the editor's member picker; its last segment is the member's name.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/EnumInfo.h"

// X(value, name, display path), in declaration order.
#define GAME_SOUND_ID_TABLE(X) \
  X(0, MonsterGrowl, "NPCBad/Monster/MonsterGrowl") \
  X(1, MonsterTakenDamage, "NPCBad/Monster/MonsterTakenDamage") \
  X(2, MonsterDeath, "NPCBad/Monster/MonsterDeath") \
  X(3, CharacterSingleShoot, "Shares/PlayerAndNPCFriends/CharacterSingleShoot") \
  X(4, MonsterBlasterShoot, "NPCBad/MonsterBlaster/MonsterBlasterShoot") \
  X(5, MonsterBlasterTakenDamage, "NPCBad/MonsterBlaster/MonsterBlasterTakenDamage") \
  X(6, MonsterBlasterCommunication, "NPCBad/MonsterBlaster/MonsterBlasterCommunication") \
  X(7, MonsterBlasterDeath, "NPCBad/MonsterBlaster/MonsterBlasterDeath") \
  X(8, CharacterMonsterBlasterHit, "NPCBad/MonsterBlaster/CharacterMonsterBlasterHit") \
  X(9, CollectibleItemDefault, "SpecialEffects/Collectibles/CollectibleItemDefault") \
  X(10, DoorsBlocked, "SpecialEffects/Meshes/DoorsBlocked") \
  X(11, FireExtinguisher, "SpecialEffects/Meshes/FireExtinguisher") \
  X(12, Fire, "SpecialEffects/Particles/Fire") \
  X(13, CollectFirstAidKit, "SpecialEffects/Collectibles/CollectFirstAidKit") \
  X(14, DeathNPC, "NPCFriends/DeathNPC") \
  X(15, DeathPlayer, "Player/DeathPlayer") \
  X(16, DisconnectTheTeam, "NPCFriends/DisconnectTheTeam") \
  X(17, DoorsClose, "SpecialEffects/Meshes/DoorsClose") \
  X(18, DoorsOpen, "SpecialEffects/Meshes/DoorsOpen") \
  X(19, FlyingRobot, "NPCBad/MonsterBlaster/FlyingRobot") \
  X(20, GrenadeBouncing, "SpecialEffects/Weapon/GrenadeBouncing") \
  X(21, HammerWallBreak, "SpecialEffects/Meshes/HammerWallBreak") \
  X(22, HammerWallHit, "SpecialEffects/Meshes/HammerWallHit") \
  X(23, HeartBeat, "Player/HeartBeat") \
  X(24, JoiningTheTeam, "NPCFriends/JoiningTheTeam") \
  X(25, KickCabinet, "Player/KickCabinet") \
  X(26, KickMonster, "Player/KickMonster") \
  X(27, LevelUp, "UI/LevelUp") \
  X(28, MessageBox, "Match3/MessageBox") \
  X(29, OpenFuse, "SpecialEffects/Meshes/OpenFuse") \
  X(30, MonsterPawSwipe, "NPCBad/Monster/MonsterPawSwipe") \
  X(31, PlayerNPCTakingWounds, "Shares/PlayerAndNPCFriends/PlayerNPCTakingWounds") \
  X(32, RemoveRubbelWithAShovel, "SpecialEffects/Meshes/RemoveRubbelWithAShovel") \
  X(33, ServerRoom, "SpecialEffects/Meshes/ServerRoom") \
  X(34, DeathNPCBadBlaster, "NPCBad/MonsterBlaster/DeathNPCBadBlaster") \
  X(35, DeathNPCBad, "NPCBad/Monster/DeathNPCBad") \
  X(36, ShowGrenadeParabole, "UI/ShowGrenadeParabole") \
  X(37, ThrowGrenade, "SpecialEffects/Weapon/ThrowGrenade") \
  X(38, SlotIn, "UI/SlotIn") \
  X(39, SlotOut, "UI/SlotOut") \
  X(40, DiscoveryItemShovel, "SpecialEffects/Collectibles/DiscoveryItemShovel") \
  X(41, DiscoveryItemPistol, "SpecialEffects/Collectibles/DiscoveryItemPistol") \
  X(42, DiscoveryItemMachineGun, "SpecialEffects/Collectibles/DiscoveryItemMachineGun") \
  X(43, DiscoveryItemLoop, "SpecialEffects/Collectibles/DiscoveryItemLoop") \
  X(44, DiscoveryItemKey, "SpecialEffects/Collectibles/DiscoveryItemKey") \
  X(45, DiscoveryItemHammer, "SpecialEffects/Collectibles/DiscoveryItemHammer") \
  X(46, Boss1Mustache, "NPCBad/Boss1/Boss1Mustache") \
  X(47, Boss1Roar, "NPCBad/Boss1/Boss1Roar") \
  X(48, Boss1RandomSounds, "NPCBad/Boss1/Boss1RandomSounds") \
  X(49, PlayerNPCFootstepConcrete, "Shares/PlayerAndNPCFriends/PlayerNPCFootstepConcrete") \
  X(50, FireOnDoorsFloor, "SpecialEffects/Particles/FireOnDoorsFloor") \
  X(51, DiscoveryItemHideItem, "SpecialEffects/Collectibles/DiscoveryItemHideItem") \
  X(52, Boss1Damage, "NPCBad/Boss1/Boss1Damage") \
  X(53, Boss1Steps, "NPCBad/Boss1/Boss1Steps") \
  X(54, Boss1CriticalDamage, "NPCBad/Boss1/Boss1CriticalDamage") \
  X(55, Electricity, "SpecialEffects/Electricity") \
  X(56, Boss1Death, "NPCBad/Boss1/Boss1Death") \
  X(57, GrenadeExplosion, "SpecialEffects/Weapon/GrenadeExplosion") \
  X(58, PlayerNPCFootstepSciFi, "Shares/PlayerAndNPCFriends/PlayerNPCFootstepSciFi") \
  X(59, PlayerNPCFootstepWood, "Shares/PlayerAndNPCFriends/PlayerNPCFootstepWood") \
  X(60, Server, "SpecialEffects/Meshes/Server") \
  X(61, AlienPistolShoot, "SpecialEffects/Weapon/AlienPistolShoot") \
  X(62, CollapsingPillarsSmall, "SpecialEffects/Meshes/CollapsingPillarsSmall") \
  X(63, CollapsingPillarsLarge, "SpecialEffects/Meshes/CollapsingPillarsLarge") \
  X(64, DiscoveryItemGrenade, "SpecialEffects/Collectibles/DiscoveryItemGrenade") \
  X(65, MinePlantedInsideCorpse, "SpecialEffects/Skills/MinePlantedInsideCorpse") \
  X(66, PlantingMine, "SpecialEffects/Skills/PlantingMine") \
  X(67, ExtinguisherCollect, "SpecialEffects/Collectibles/ExtinguisherCollect") \
  X(68, WeaponReload, "SpecialEffects/Weapon/WeaponReload") \
  X(69, FlickeringLight, "SpecialEffects/Lights/FlickeringLight") \
  X(70, MonsterEnlightenerDamage, "NPCBad/MonsterEnlightener/MonsterEnlightenerDamage") \
  X(71, MonsterEnlightenerTakenDamage, "NPCBad/MonsterEnlightener/MonsterEnlightenerTakenDamage") \
  X(72, MonsterEnlightenerFlying, "NPCBad/MonsterEnlightener/MonsterEnlightenerFlying") \
  X(73, MonsterEnlightenerDeath, "NPCBad/MonsterEnlightener/MonsterEnlightenerDeath") \
  X(74, PushMonster, "Player/PushMonster") \
  X(75, Match3DecodingMessage, "Match3/Match3DecodingMessage") \
  X(76, Match3SelectedSuccess, "Match3/Match3SelectedSuccess") \
  X(77, Match3SelectedFailed, "Match3/Match3SelectedFailed") \
  X(78, Match3Selected, "Match3/Match3Selected") \
  X(79, MessageBoxCountdown, "Match3/MessageBoxCountdown") \
  X(80, CollectingItem, "SpecialEffects/Collectibles/CollectingItem") \
  X(81, MessageBoxFlyAway, "Match3/MessageBoxFlyAway") \
  X(82, GrenadeCountdown, "SpecialEffects/Weapon/GrenadeCountdown") \
  X(83, Match3SelectedSuccess3Elements, "Match3/Match3SelectedSuccess3Elements") \
  X(84, Match3SelectedFailed3Elements, "Match3/Match3SelectedFailed3Elements") \
  X(85, StandardButtonSelected, "UI/StandardButtonSelected") \
  X(86, StandardButtonClick, "UI/StandardButtonClick") \
  X(87, StandardButtonPlay, "UI/StandardButtonPlay") \
  X(88, SwitchOffTheLights, "SpecialEffects/Lights/SwitchOffTheLights") \
  X(89, Boss2BiteAttack, "NPCBad/Boss2/Boss2BiteAttack") \
  X(90, Boss2ClawAttack, "NPCBad/Boss2/Boss2ClawAttack") \
  X(91, Boss2Death, "NPCBad/Boss2/Boss2Death") \
  X(92, Boss2Idle, "NPCBad/Boss2/Boss2Idle") \
  X(93, Boss2Steps, "NPCBad/Boss2/Boss2Steps") \
  X(94, Boss2TakingDamage, "NPCBad/Boss2/Boss2TakingDamage") \
  X(95, Boss3Death, "NPCBad/Boss3/Boss3Death") \
  X(96, Boss3FrontLegAttack, "NPCBad/Boss3/Boss3FrontLegAttack") \
  X(97, Boss3Idle, "NPCBad/Boss3/Boss3Idle") \
  X(98, Boss3Steps, "NPCBad/Boss3/Boss3Steps") \
  X(99, Boss3TailFlickAttack, "NPCBad/Boss3/Boss3TailFlickAttack") \
  X(100, Boss3SliceAttack, "NPCBad/Boss3/Boss3SliceAttack") \
  X(101, Boss3StabAttack, "NPCBad/Boss3/Boss3StabAttack") \
  X(102, Boss3TakingDamage, "NPCBad/Boss3/Boss3TakingDamage") \
  X(103, Boss2Roar, "NPCBad/Boss2/Boss2Roar") \
  X(104, Boss3Roar, "NPCBad/Boss3/Boss3Roar") \
  X(105, Boss3TailSwingAttack, "NPCBad/Boss3/Boss3TailSwingAttack") \
  X(106, Boss4Steps, "NPCBad/Boss4/Boss4Steps") \
  X(107, Boss4Roar, "NPCBad/Boss4/Boss4Roar") \
  X(108, Boss4LegAttack, "NPCBad/Boss4/Boss4LegAttack") \
  X(109, Boss4SliceAttack, "NPCBad/Boss4/Boss4SliceAttack") \
  X(110, Boss4StompAttack, "NPCBad/Boss4/Boss4StompAttack") \
  X(111, Boss4JumpAndSwallowAttack, "NPCBad/Boss4/Boss4JumpAndSwallowAttack") \
  X(112, Boss4TakeDamage, "NPCBad/Boss4/Boss4TakeDamage") \
  X(113, Boss4Death, "NPCBad/Boss4/Boss4Death") \
  X(114, Boss4Feeding, "NPCBad/Boss4/Boss4Feeding") \
  X(115, Boss4Idle, "NPCBad/Boss4/Boss4Idle") \
  X(116, PortalActive, "SpecialEffects/Portal/PortalActive") \
  X(117, PortalDestroying, "SpecialEffects/Portal/PortalDestroying") \
  X(118, PortalDestroyed, "SpecialEffects/Portal/PortalDestroyed") \
  X(119, DoorExplosion, "SpecialEffects/Doors/DoorExplosion")

namespace game {

// The fixed underlying type lets any stored 32-bit number be cast to SoundId with defined
// behaviour, even 120 or -1, which name no member. The lookups further down depend on this when
// they cast the id back and test its range.
enum class SoundId : int32_t {
// The row for 23 becomes "HeartBeat = 23" followed by a comma, which C++ also accepts after the
// last enumerator. The path is not used in this expansion.
#define GAME_SOUND_ID_MEMBER(value, name, path) name = value,
  // The helper macro is undefined right after its use so that it doesn't reach files including
  // this header. The table macro has to stay defined, because the member array expands it again.
  GAME_SOUND_ID_TABLE(GAME_SOUND_ID_MEMBER)
#undef GAME_SOUND_ID_MEMBER
};

// Written by hand as one more than the highest number, 119. IsSoundId takes its upper bound from
// it, so a value that is too high would let the lookups read past the array, and one that is too
// low would hide valid members.
inline constexpr int kSoundIdCount = 120;

// What every member carries besides its name.
struct SoundIdInfo {
  // In the table this views a string literal, which lasts for the whole program, so the views
  // returned by the lookups need no owner and may be kept.
  std::string_view path;
  // The defaulted comparison goes by the characters of the path, not by the address of the
  // literal.
  friend constexpr bool operator==(const SoundIdInfo&, const SoundIdInfo&) = default;
};

}  // namespace game

// A template has to be specialised in its own namespace or one enclosing it, so namespace game is
// closed above and reopened below. The specialisation must also stand before the first use of the
// table for SoundId, which is why the lookups come after it.
template <>
struct engine::EnumTable<game::SoundId> {
  // The array's length is deduced from the rows and not taken from kSoundIdCount, which is what
  // gives the later comparison of the two its meaning. The # operator turns the enumerator into
  // text, so row 23 yields the value SoundId::HeartBeat, the name "HeartBeat" and, in the inner
  // braces, its path.
  static constexpr std::array members{
#define GAME_SOUND_ID_ENTRY(value, name, path) \
  engine::EnumMember<game::SoundId, game::SoundIdInfo>{game::SoundId::name, #name, {path}},
      GAME_SOUND_ID_TABLE(GAME_SOUND_ID_ENTRY)
#undef GAME_SOUND_ID_ENTRY
  };
};

namespace game {

// A number names a member exactly when it is 0 to 119.
constexpr bool IsSoundId(int32_t value) { return value >= 0 && value < kSoundIdCount; }

// The member's display path ("NPCBad/Monster/MonsterGrowl"); empty for a number that names no member.
constexpr std::string_view SoundIdPath(SoundId id) {
  // The range test must come before the indexing. Id 0 reads members[0], while a cast 120 or -1
  // gets the empty view and never touches the array. With negatives ruled out, the conversion to
  // size_t can't wrap.
  return IsSoundId(static_cast<int32_t>(id)) ? engine::EnumTable<SoundId>::members[static_cast<size_t>(id)].attributes.path
                                             : std::string_view{};
}

// The member's name, the last segment of its path; empty for a number that names no member.
constexpr std::string_view SoundIdName(SoundId id) {
  // Uses the number as a position under the same bound as the path lookup: 55 gives "Electricity".
  return IsSoundId(static_cast<int32_t>(id)) ? engine::EnumTable<SoundId>::members[static_cast<size_t>(id)].name
                                             : std::string_view{};
}

namespace sound_id_detail {
// Values run 0..119 in order, and each name is its path's last segment.
constexpr bool TableInOrder() {
  const auto& ms = engine::EnumTable<SoundId>::members;
  // Order alone is not enough: rows 0 to 118 would pass the loop, yet IsSoundId would still accept
  // 119 and the lookups would index past the end.
  if (ms.size() != static_cast<size_t>(kSoundIdCount)) return false;
  for (size_t i = 0; i < ms.size(); ++i) {
    // Comparing each value with its position rules out gaps, duplicates and swapped rows in one
    // test. If row 40 were left out, 41 would sit at index 40 and the result would be false.
    if (static_cast<size_t>(ms[i].value) != i) return false;
    const std::string_view p = ms[i].attributes.path;
    const size_t slash = p.rfind('/');
    // A path without a slash has to be caught first, because npos + 1 wraps to 0 and the whole
    // path would then be compared with the name. The number of segments is free: in
    // "SpecialEffects/Electricity" the slash is at index 14, and the text from 15 on equals the
    // name.
    if (slash == std::string_view::npos || p.substr(slash + 1) != ms[i].name) return false;
  }
  return true;
}
}  // namespace sound_id_detail

static_assert(engine::EnumTableValid<SoundId>());
// Both lookups trust position to equal value, so a misplaced row stops the build here and can't
// return another sound's name at run time.
static_assert(sound_id_detail::TableInOrder());

}  // namespace game
