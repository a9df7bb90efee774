/*
 * Gives each enum value a fixed number and, in a specialisation of engine::EnumTable, a text for
 * that value. LocalizedText and LocalizedButtonText send the name of their key to translation, and
 * LocalizedText computes prompt ids from the numbers of the control and action enums, so names and
 * numbers both carry meaning. A new member needs an entry in its enum and in the matching table.
 */
#pragma once
// Keys of the localized texts and button captions (a member's name is its translation key), and the
// controls and actions whose symbols go into prompts.
#include <array>

#include "engine/core/EnumInfo.h"

namespace game {

// Value 2 is not translated: it shows the component's fixed text.
enum class TextKey : int { None = 0, PressToContinue = 1, FixedText = 2, Loading = 3, Paused = 4 };

// Refresh passes the member's name on as the key, so NewGame asks for "NewGame"; renaming it in
// the table changes the key.
enum class ButtonTitleKey : int {
  None = 0,
  Continue = 1,
  NewGame = 2,
  Options = 3,
  Quit = 4,
  Resume = 5,
  Retry = 6,
  MainMenu = 7,
  Yes = 8,
  No = 9,
};

// 1 to 4 stand for the prompt ids 0 to 3.
enum class PromptControl : int { None = 0, LeftStick = 1, RightStick = 2, DPad = 3, ButtonNorth = 4 };

// 1 to 9 stand for the prompt ids 5 to 13.
enum class PromptAction : int {
  // None falls outside the 1 to 9 check in LocalizedText and yields id 4; a tenth action would too
  // unless that check is widened.
  None = 0,
  ButtonSouth = 1,
  ButtonEast = 2,
  ButtonWest = 3,
  LeftShoulder = 4,
  RightShoulder = 5,
  LeftTrigger = 6,
  RightTrigger = 7,
  Start = 8,
  Select = 9,
};

}  // namespace game

// Stands outside namespace game because a specialisation must be declared in a scope that encloses
// the template's own namespace.
template <>
struct engine::EnumTable<game::TextKey> {
  using K = game::TextKey;
  static constexpr std::array members{EnumMember<K>{K::None, "None"}, EnumMember<K>{K::PressToContinue, "PressToContinue"},
                                      EnumMember<K>{K::FixedText, "FixedText"}, EnumMember<K>{K::Loading, "Loading"},
                                      EnumMember<K>{K::Paused, "Paused"}};
};
// Stops the build when EnumTableValid rejects the table, before a lookup can use it.
static_assert(engine::EnumTableValid<game::TextKey>());

template <>
struct engine::EnumTable<game::ButtonTitleKey> {
  using K = game::ButtonTitleKey;
  static constexpr std::array members{
      EnumMember<K>{K::None, "None"},         EnumMember<K>{K::Continue, "Continue"}, EnumMember<K>{K::NewGame, "NewGame"},
      EnumMember<K>{K::Options, "Options"},   EnumMember<K>{K::Quit, "Quit"},         EnumMember<K>{K::Resume, "Resume"},
      EnumMember<K>{K::Retry, "Retry"},       EnumMember<K>{K::MainMenu, "MainMenu"}, EnumMember<K>{K::Yes, "Yes"},
      EnumMember<K>{K::No, "No"}};
};
static_assert(engine::EnumTableValid<game::ButtonTitleKey>());

template <>
struct engine::EnumTable<game::PromptControl> {
  using K = game::PromptControl;
  static constexpr std::array members{EnumMember<K>{K::None, "None"}, EnumMember<K>{K::LeftStick, "LeftStick"},
                                      EnumMember<K>{K::RightStick, "RightStick"}, EnumMember<K>{K::DPad, "DPad"},
                                      EnumMember<K>{K::ButtonNorth, "ButtonNorth"}};
};
static_assert(engine::EnumTableValid<game::PromptControl>());

template <>
struct engine::EnumTable<game::PromptAction> {
  using K = game::PromptAction;
  // The array's length is deduced from the entries, so adding one needs no count to be updated.
  static constexpr std::array members{
      EnumMember<K>{K::None, "None"},
      EnumMember<K>{K::ButtonSouth, "ButtonSouth"},
      EnumMember<K>{K::ButtonEast, "ButtonEast"},
      EnumMember<K>{K::ButtonWest, "ButtonWest"},
      EnumMember<K>{K::LeftShoulder, "LeftShoulder"},
      EnumMember<K>{K::RightShoulder, "RightShoulder"},
      EnumMember<K>{K::LeftTrigger, "LeftTrigger"},
      EnumMember<K>{K::RightTrigger, "RightTrigger"},
      EnumMember<K>{K::Start, "Start"},
      EnumMember<K>{K::Select, "Select"}};
};
static_assert(engine::EnumTableValid<game::PromptAction>());
