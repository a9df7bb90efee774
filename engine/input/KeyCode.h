#pragma once
// Legacy key codes (Input::GetKey): keyboard keys, mouse buttons, gamepad buttons.
#include <optional>

#include "engine/input/Key.h"

namespace engine {

enum class KeyCode {
  None,
  Backspace, Tab, Return, Escape, Space, Delete, Insert, Home, End, PageUp, PageDown,
  UpArrow, DownArrow, RightArrow, LeftArrow,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9, KeypadEnter,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Comma, Period, Slash, Minus, Equals, Semicolon, Quote, BackQuote, LeftBracket, RightBracket, Backslash,
  Mouse0, Mouse1, Mouse2, Mouse3, Mouse4,
  // Gamepad buttons: 0 south, 1 east, 2 west, 3 north, 4/5 shoulders, 6 select, 7 start, 8/9 stick presses.
  JoystickButton0, JoystickButton1, JoystickButton2, JoystickButton3, JoystickButton4,
  JoystickButton5, JoystickButton6, JoystickButton7, JoystickButton8, JoystickButton9,
};

// The keyboard key of a key code; nullopt for mouse and gamepad codes.
std::optional<Key> KeyCodeToKey(KeyCode code);

}  // namespace engine
