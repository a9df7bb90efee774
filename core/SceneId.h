/*
 * Gives each scene's build index a name and supplies the table that turns values into text. The
 * enum and the table list the same scenes and have to change together; the assertions at the end
 * check the table at compile time. Other code works on the bare numbers, such as the loader's
 * loading scene 3 and the music zone limits, so moving a scene affects more than this list.
 */
#pragma once
// Scene ids: the scenes' build indices. Level members are named the level prefix followed by the
// level number (level n is build index n + 3).
#include <array>

#include "engine/core/EnumInfo.h"

namespace game {

// The fixed underlying type int makes a cast from any build index well defined, even one without a
// member, such as 0.
enum class SceneId : int {
  MainMenu = 1,
  Prologue = 2,  // starts play; carries no level number
  // The same number as SceneLoader::kLoadingScene; the two have to stay equal.
  Loading = 3,
  // First index past the menu zone in SceneUtility::MusicZoneOfBuildIndex; levels 1 to 20 (4 to
  // 23) share zone 0.
  Level_1 = 4,
  Level_2 = 5,
  Level_3 = 6,
  Level_4 = 7,
  Level_5 = 8,
  Level_6 = 9,
  Level_7 = 10,
  Level_8 = 11,
  Level_9 = 12,
  Level_10 = 13,
  Level_11 = 14,
  Level_12 = 15,
  Level_13 = 16,
  Level_14 = 17,
  Level_15 = 18,
  Level_16 = 19,
  Level_17 = 20,
  Level_18 = 21,
  Level_19 = 22,
  Level_20 = 23,
  // Music zone 1 starts here and runs to level 30, index 33.
  Level_21 = 24,
  Level_22 = 25,
  Level_23 = 26,
  Level_24 = 27,
  Level_25 = 28,
  Level_26 = 29,
  Level_27 = 30,
  Level_28 = 31,
  Level_29 = 32,
  Level_30 = 33,
  // Music zone 2 starts here and runs to level 35, index 38.
  Level_31 = 34,
  Level_32 = 35,
  Level_33 = 36,
  Level_34 = 37,
  Level_35 = 38,
  // Music zone 3 covers this level and the next, indices 39 and 40.
  Level_36 = 39,
  Level_37 = 40,
  // From here on, the end menu included, the music zone is 4.
  Level_38 = 41,
  EndMenu = 42,
};

}  // namespace game

// Stands outside namespace game because a specialization has to be declared in a namespace
// enclosing engine's template.
template <>
struct engine::EnumTable<game::SceneId> {
  // The array's length is deduced from the entries, so adding one needs no size change here.
  static constexpr std::array members{
      EnumMember<game::SceneId>{game::SceneId::MainMenu, "MainMenu"},
      EnumMember<game::SceneId>{game::SceneId::Prologue, "Prologue"},
      EnumMember<game::SceneId>{game::SceneId::Loading, "Loading"},
      EnumMember<game::SceneId>{game::SceneId::Level_1, "Level_1"},
      EnumMember<game::SceneId>{game::SceneId::Level_2, "Level_2"},
      EnumMember<game::SceneId>{game::SceneId::Level_3, "Level_3"},
      EnumMember<game::SceneId>{game::SceneId::Level_4, "Level_4"},
      EnumMember<game::SceneId>{game::SceneId::Level_5, "Level_5"},
      EnumMember<game::SceneId>{game::SceneId::Level_6, "Level_6"},
      EnumMember<game::SceneId>{game::SceneId::Level_7, "Level_7"},
      EnumMember<game::SceneId>{game::SceneId::Level_8, "Level_8"},
      EnumMember<game::SceneId>{game::SceneId::Level_9, "Level_9"},
      EnumMember<game::SceneId>{game::SceneId::Level_10, "Level_10"},
      EnumMember<game::SceneId>{game::SceneId::Level_11, "Level_11"},
      EnumMember<game::SceneId>{game::SceneId::Level_12, "Level_12"},
      EnumMember<game::SceneId>{game::SceneId::Level_13, "Level_13"},
      EnumMember<game::SceneId>{game::SceneId::Level_14, "Level_14"},
      EnumMember<game::SceneId>{game::SceneId::Level_15, "Level_15"},
      EnumMember<game::SceneId>{game::SceneId::Level_16, "Level_16"},
      EnumMember<game::SceneId>{game::SceneId::Level_17, "Level_17"},
      EnumMember<game::SceneId>{game::SceneId::Level_18, "Level_18"},
      EnumMember<game::SceneId>{game::SceneId::Level_19, "Level_19"},
      EnumMember<game::SceneId>{game::SceneId::Level_20, "Level_20"},
      EnumMember<game::SceneId>{game::SceneId::Level_21, "Level_21"},
      EnumMember<game::SceneId>{game::SceneId::Level_22, "Level_22"},
      EnumMember<game::SceneId>{game::SceneId::Level_23, "Level_23"},
      EnumMember<game::SceneId>{game::SceneId::Level_24, "Level_24"},
      EnumMember<game::SceneId>{game::SceneId::Level_25, "Level_25"},
      EnumMember<game::SceneId>{game::SceneId::Level_26, "Level_26"},
      EnumMember<game::SceneId>{game::SceneId::Level_27, "Level_27"},
      EnumMember<game::SceneId>{game::SceneId::Level_28, "Level_28"},
      EnumMember<game::SceneId>{game::SceneId::Level_29, "Level_29"},
      EnumMember<game::SceneId>{game::SceneId::Level_30, "Level_30"},
      EnumMember<game::SceneId>{game::SceneId::Level_31, "Level_31"},
      EnumMember<game::SceneId>{game::SceneId::Level_32, "Level_32"},
      EnumMember<game::SceneId>{game::SceneId::Level_33, "Level_33"},
      EnumMember<game::SceneId>{game::SceneId::Level_34, "Level_34"},
      EnumMember<game::SceneId>{game::SceneId::Level_35, "Level_35"},
      EnumMember<game::SceneId>{game::SceneId::Level_36, "Level_36"},
      EnumMember<game::SceneId>{game::SceneId::Level_37, "Level_37"},
      EnumMember<game::SceneId>{game::SceneId::Level_38, "Level_38"},
      EnumMember<game::SceneId>{game::SceneId::EndMenu, "EndMenu"},
  };
};

static_assert(engine::EnumTableValid<game::SceneId>());
// Three scenes before the levels, 38 levels and the end menu: 3 + 38 + 1 = 42. Adding a scene
// means raising this number.
static_assert(engine::EnumCount<game::SceneId>() == 42);
