// The sound event table: 120 members numbered 0 to 119 without gaps, each with its display path, whose
// last segment is the member's name; names whole and unique; families of the member picker.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "audio_fx/SoundId.h"
#include "engine/core/EnumInfo.h"

using game::SoundId;

namespace {

// The table as the sound designers list it: value and display path.
constexpr const char* kListed = R"(
0 "NPCBad/Monster/MonsterGrowl"; 1 "NPCBad/Monster/MonsterTakenDamage"; 2 "NPCBad/Monster/MonsterDeath"; 3 "Shares/PlayerAndNPCFriends/CharacterSingleShoot"
4 "NPCBad/MonsterBlaster/MonsterBlasterShoot"; 5 "NPCBad/MonsterBlaster/MonsterBlasterTakenDamage"; 6 "NPCBad/MonsterBlaster/MonsterBlasterCommunication"; 7 "NPCBad/MonsterBlaster/MonsterBlasterDeath"
8 "NPCBad/MonsterBlaster/CharacterMonsterBlasterHit"; 9 "SpecialEffects/Collectibles/CollectibleItemDefault"; 10 "SpecialEffects/Meshes/DoorsBlocked"; 11 "SpecialEffects/Meshes/FireExtinguisher"
12 "SpecialEffects/Particles/Fire"; 13 "SpecialEffects/Collectibles/CollectFirstAidKit"; 14 "NPCFriends/DeathNPC"; 15 "Player/DeathPlayer"
16 "NPCFriends/DisconnectTheTeam"; 17 "SpecialEffects/Meshes/DoorsClose"; 18 "SpecialEffects/Meshes/DoorsOpen"; 19 "NPCBad/MonsterBlaster/FlyingRobot"
20 "SpecialEffects/Weapon/GrenadeBouncing"; 21 "SpecialEffects/Meshes/HammerWallBreak"; 22 "SpecialEffects/Meshes/HammerWallHit"; 23 "Player/HeartBeat"
24 "NPCFriends/JoiningTheTeam"; 25 "Player/KickCabinet"; 26 "Player/KickMonster"; 27 "UI/LevelUp"
28 "Match3/MessageBox"; 29 "SpecialEffects/Meshes/OpenFuse"; 30 "NPCBad/Monster/MonsterPawSwipe"; 31 "Shares/PlayerAndNPCFriends/PlayerNPCTakingWounds"
32 "SpecialEffects/Meshes/RemoveRubbelWithAShovel"; 33 "SpecialEffects/Meshes/ServerRoom"; 34 "NPCBad/MonsterBlaster/DeathNPCBadBlaster"; 35 "NPCBad/Monster/DeathNPCBad"
36 "UI/ShowGrenadeParabole"; 37 "SpecialEffects/Weapon/ThrowGrenade"; 38 "UI/SlotIn"; 39 "UI/SlotOut"
40 "SpecialEffects/Collectibles/DiscoveryItemShovel"; 41 "SpecialEffects/Collectibles/DiscoveryItemPistol"; 42 "SpecialEffects/Collectibles/DiscoveryItemMachineGun"; 43 "SpecialEffects/Collectibles/DiscoveryItemLoop"
44 "SpecialEffects/Collectibles/DiscoveryItemKey"; 45 "SpecialEffects/Collectibles/DiscoveryItemHammer"; 46 "NPCBad/Boss1/Boss1Mustache"; 47 "NPCBad/Boss1/Boss1Roar"
48 "NPCBad/Boss1/Boss1RandomSounds"; 49 "Shares/PlayerAndNPCFriends/PlayerNPCFootstepConcrete"; 50 "SpecialEffects/Particles/FireOnDoorsFloor"; 51 "SpecialEffects/Collectibles/DiscoveryItemHideItem"
52 "NPCBad/Boss1/Boss1Damage"; 53 "NPCBad/Boss1/Boss1Steps"; 54 "NPCBad/Boss1/Boss1CriticalDamage"; 55 "SpecialEffects/Electricity"
56 "NPCBad/Boss1/Boss1Death"; 57 "SpecialEffects/Weapon/GrenadeExplosion"; 58 "Shares/PlayerAndNPCFriends/PlayerNPCFootstepSciFi"; 59 "Shares/PlayerAndNPCFriends/PlayerNPCFootstepWood"
60 "SpecialEffects/Meshes/Server"; 61 "SpecialEffects/Weapon/AlienPistolShoot"; 62 "SpecialEffects/Meshes/CollapsingPillarsSmall"; 63 "SpecialEffects/Meshes/CollapsingPillarsLarge"
64 "SpecialEffects/Collectibles/DiscoveryItemGrenade"; 65 "SpecialEffects/Skills/MinePlantedInsideCorpse"; 66 "SpecialEffects/Skills/PlantingMine"; 67 "SpecialEffects/Collectibles/ExtinguisherCollect"
68 "SpecialEffects/Weapon/WeaponReload"; 69 "SpecialEffects/Lights/FlickeringLight"; 70 "NPCBad/MonsterEnlightener/MonsterEnlightenerDamage"; 71 "NPCBad/MonsterEnlightener/MonsterEnlightenerTakenDamage"
72 "NPCBad/MonsterEnlightener/MonsterEnlightenerFlying"; 73 "NPCBad/MonsterEnlightener/MonsterEnlightenerDeath"; 74 "Player/PushMonster"; 75 "Match3/Match3DecodingMessage"
76 "Match3/Match3SelectedSuccess"; 77 "Match3/Match3SelectedFailed"; 78 "Match3/Match3Selected"; 79 "Match3/MessageBoxCountdown"
80 "SpecialEffects/Collectibles/CollectingItem"; 81 "Match3/MessageBoxFlyAway"; 82 "SpecialEffects/Weapon/GrenadeCountdown"; 83 "Match3/Match3SelectedSuccess3Elements"
84 "Match3/Match3SelectedFailed3Elements"; 85 "UI/StandardButtonSelected"; 86 "UI/StandardButtonClick"; 87 "UI/StandardButtonPlay"
88 "SpecialEffects/Lights/SwitchOffTheLights"; 89 "NPCBad/Boss2/Boss2BiteAttack"; 90 "NPCBad/Boss2/Boss2ClawAttack"; 91 "NPCBad/Boss2/Boss2Death"
92 "NPCBad/Boss2/Boss2Idle"; 93 "NPCBad/Boss2/Boss2Steps"; 94 "NPCBad/Boss2/Boss2TakingDamage"; 95 "NPCBad/Boss3/Boss3Death"
96 "NPCBad/Boss3/Boss3FrontLegAttack"; 97 "NPCBad/Boss3/Boss3Idle"; 98 "NPCBad/Boss3/Boss3Steps"; 99 "NPCBad/Boss3/Boss3TailFlickAttack"
100 "NPCBad/Boss3/Boss3SliceAttack"; 101 "NPCBad/Boss3/Boss3StabAttack"; 102 "NPCBad/Boss3/Boss3TakingDamage"; 103 "NPCBad/Boss2/Boss2Roar"
104 "NPCBad/Boss3/Boss3Roar"; 105 "NPCBad/Boss3/Boss3TailSwingAttack"; 106 "NPCBad/Boss4/Boss4Steps"; 107 "NPCBad/Boss4/Boss4Roar"
108 "NPCBad/Boss4/Boss4LegAttack"; 109 "NPCBad/Boss4/Boss4SliceAttack"; 110 "NPCBad/Boss4/Boss4StompAttack"; 111 "NPCBad/Boss4/Boss4JumpAndSwallowAttack"
112 "NPCBad/Boss4/Boss4TakeDamage"; 113 "NPCBad/Boss4/Boss4Death"; 114 "NPCBad/Boss4/Boss4Feeding"; 115 "NPCBad/Boss4/Boss4Idle"
116 "SpecialEffects/Portal/PortalActive"; 117 "SpecialEffects/Portal/PortalDestroying"; 118 "SpecialEffects/Portal/PortalDestroyed"; 119 "SpecialEffects/Doors/DoorExplosion"
)";

// Parses the listing into number and path, so the text above stays the single hand-kept source the
// enum is checked against. A number listed twice overwrites its first path and leaves the map one
// short, which the size check of 120 in the first test reports.
std::map<int, std::string> Listed() {
  std::map<int, std::string> out;
  // Items read: <number> "<path>", separated by ';' or line breaks.
  const std::string text = kListed;
  size_t pos = 0;
  // Looks for the next digit from pos on. Paths such as "Match3/MessageBox" hold digits too, but
  // they are not taken for numbers, because pos has been moved behind the closing quote of each
  // item read before the next search starts.
  while ((pos = text.find_first_of("0123456789", pos)) != std::string::npos) {
    const size_t open = text.find('"', pos);
    // A missing opening quote is passed on as npos. Without this test, open + 1 would wrap to 0
    // and the search would start again at the beginning of the text.
    const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    // A cut-off item ends the reading; the map then comes out short instead of holding a half
    // path.
    if (close == std::string::npos) break;
    // For item 12 the first substr gives "12 " with its trailing space, at which stoi stops and
    // returns 12. The second takes what lies between the quotes, without them.
    out[std::stoi(text.substr(pos, open - pos))] = text.substr(open + 1, close - open - 1);
    pos = close + 1;
  }
  return out;
}

// Walks the listing, not the enum. The two counts of 120 close the other direction: a member added
// to the enum but not to the listing changes EnumCount and fails before the loop.
TEST(PlayerSoundIds, EveryValueHasItsListedPathAndName) {
  const std::map<int, std::string> listed = Listed();
  ASSERT_EQ(listed.size(), 120u);
  ASSERT_EQ(engine::EnumCount<SoundId>(), 120u);
  for (const auto& [value, path] : listed) {
    // Adds the number to each failure message, since the checks below would otherwise not tell
    // which of the 120 rows is wrong.
    SCOPED_TRACE(value);
    const auto id = static_cast<SoundId>(value);
    EXPECT_TRUE(game::IsSoundId(value));
    EXPECT_EQ(game::SoundIdPath(id), path);
    // For "NPCBad/Monster/MonsterGrowl" the last slash is at index 14, so the name starts at 15
    // and is "MonsterGrowl". A path without a slash would be compared whole, as npos + 1 is 0.
    EXPECT_EQ(game::SoundIdName(id), path.substr(path.rfind('/') + 1));
    EXPECT_EQ(engine::EnumToString(id), game::SoundIdName(id));
    // The round trip: a member's name must parse back to the same member, so two members cannot
    // share a name unnoticed here either.
    EXPECT_EQ(engine::EnumParse<SoundId>(game::SoundIdName(id)), id);
  }
}

TEST(PlayerSoundIds, PathsAndNamesAreUniqueAndGroupedIntoFamilies) {
  // The sets hold views, not copies, so the member texts they point into have to outlive the loop.
  std::set<std::string_view> paths, names;
  std::map<std::string, int> families;
  for (const auto& m : engine::EnumMembers<SoundId>()) {
    // insert gives false in second when the text was already there, so the duplicate itself is
    // printed.
    EXPECT_TRUE(paths.insert(m.attributes.path).second) << m.attributes.path;
    EXPECT_TRUE(names.insert(m.name).second) << m.name;
    const std::string_view p = m.attributes.path;
    // The family is the part before the first slash, so "NPCBad/Monster/MonsterGrowl" and
    // "NPCBad/Boss4/Boss4Idle" both count as NPCBad. A family met for the first time starts at 0.
    families[std::string(p.substr(0, p.find('/')))]++;
  }
  // The counts add up to 120, so a new sound means raising its family here as well as adding a row
  // to the listing. Comparing whole maps also catches a family that is missing or new.
  const std::map<std::string, int> expected = {{"NPCBad", 50}, {"SpecialEffects", 41}, {"Match3", 9}, {"UI", 7},
                                               {"Shares", 5},  {"Player", 5},          {"NPCFriends", 3}};
  EXPECT_EQ(families, expected);
}

TEST(PlayerSoundIds, TheTableIsClosedAndNamesCompareWhole) {
  EXPECT_EQ(game::SoundIdName(SoundId::DoorExplosion), "DoorExplosion");
  EXPECT_EQ(static_cast<int>(SoundId::DoorExplosion), 119);
  EXPECT_EQ(game::SoundIdPath(SoundId::DoorExplosion), "SpecialEffects/Doors/DoorExplosion");
  // The first value past the end, the one before the start and one far outside.
  for (int outside : {120, -1, 1000}) {
    SCOPED_TRACE(outside);
    EXPECT_FALSE(game::IsSoundId(outside));
    EXPECT_EQ(game::SoundIdPath(static_cast<SoundId>(outside)), "");
    EXPECT_EQ(game::SoundIdName(static_cast<SoundId>(outside)), "");
    // The two name functions differ here: for 120, SoundIdName gives an empty text while
    // EnumToString falls back to "120".
    EXPECT_EQ(engine::EnumToString(static_cast<SoundId>(outside)), std::to_string(outside));
  }
  // "Server" is the beginning of "ServerRoom", so a parser that matched prefixes could return 33
  // for 60 or the reverse.
  EXPECT_EQ(static_cast<int>(SoundId::Server), 60);
  EXPECT_EQ(static_cast<int>(SoundId::ServerRoom), 33);
  EXPECT_EQ(engine::EnumParse<SoundId>("Server"), SoundId::Server);
  EXPECT_EQ(engine::EnumParse<SoundId>("ServerRoom"), SoundId::ServerRoom);
  // Neither a shortened name nor the tail of a path is accepted: "Serv" begins two names, and
  // "Monster/MonsterGrowl" ends the path of member 0.
  EXPECT_FALSE(engine::EnumParse<SoundId>("Serv").has_value());
  EXPECT_FALSE(engine::EnumParse<SoundId>("Monster/MonsterGrowl").has_value());
}

}  // namespace
