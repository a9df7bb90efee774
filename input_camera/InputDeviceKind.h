#pragma once
// The kind of the active control scheme, which picks the player's handler set and the prompts.
#include <string_view>

namespace game {

struct InputDeviceKind {
  static constexpr int KeyboardMouse = 0;
  static constexpr int Gamepad = 1;
  // Any other scheme (pointer or touch): the player is driven by swipes.
  static constexpr int Other = 2;

  // Names of the control schemes and of the player action map in the game's action asset.
  static constexpr std::string_view KeyboardMouseScheme = "Keyboard&Mouse";
  static constexpr std::string_view GamepadScheme = "Gamepad";
  static constexpr std::string_view PlayerMap = "Player";

  // Ordinal comparison; an empty name gives Other.
  static constexpr int FromScheme(std::string_view scheme) {
    if (scheme == GamepadScheme) return Gamepad;
    if (scheme == KeyboardMouseScheme) return KeyboardMouse;
    return Other;
  }
};

}  // namespace game
