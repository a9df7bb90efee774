/*
 * Keeps one list of keys from which other code generates whatever it needs per key. The list macro
 * calls a macro passed to it once per row, so the enum below and the accessors in Keyboard.h both
 * expand from the same rows and can't drift apart. Two functions translate between a Key and its
 * control name, the text used to find a key on a device.
 */
#pragma once
// Keyboard keys: KEY_(enumerator, accessor stem, control name). Keyboard::spaceKey() is the "space" control.
#include <optional>
#include <string_view>

// Row order sets the numeric value of each Key: Space is 1, Enter is 2, A is 15. Inserting or
// moving a row renumbers those after it, which matters to anything that stores the number. The
// accessor stem is only ever pasted in front of "Key", which is why delete, a C++ keyword, works
// as a stem: it becomes deleteKey. Digits are spelled Digit1 and digit1 because an identifier
// can't start with a digit, while their control name is plain "1".
#define ENGINE_INPUT_KEYS(KEY_) \
  KEY_(Space, space, "space") \
  KEY_(Enter, enter, "enter") \
  KEY_(Tab, tab, "tab") \
  KEY_(Backquote, backquote, "backquote") \
  KEY_(Quote, quote, "quote") \
  KEY_(Semicolon, semicolon, "semicolon") \
  KEY_(Comma, comma, "comma") \
  KEY_(Period, period, "period") \
  KEY_(Slash, slash, "slash") \
  KEY_(Backslash, backslash, "backslash") \
  KEY_(LeftBracket, leftBracket, "leftBracket") \
  KEY_(RightBracket, rightBracket, "rightBracket") \
  KEY_(Minus, minus, "minus") \
  KEY_(Equals, equals, "equals") \
  KEY_(A, a, "a") \
  KEY_(B, b, "b") \
  KEY_(C, c, "c") \
  KEY_(D, d, "d") \
  KEY_(E, e, "e") \
  KEY_(F, f, "f") \
  KEY_(G, g, "g") \
  KEY_(H, h, "h") \
  KEY_(I, i, "i") \
  KEY_(J, j, "j") \
  KEY_(K, k, "k") \
  KEY_(L, l, "l") \
  KEY_(M, m, "m") \
  KEY_(N, n, "n") \
  KEY_(O, o, "o") \
  KEY_(P, p, "p") \
  KEY_(Q, q, "q") \
  KEY_(R, r, "r") \
  KEY_(S, s, "s") \
  KEY_(T, t, "t") \
  KEY_(U, u, "u") \
  KEY_(V, v, "v") \
  KEY_(W, w, "w") \
  KEY_(X, x, "x") \
  KEY_(Y, y, "y") \
  KEY_(Z, z, "z") \
  KEY_(Digit1, digit1, "1") \
  KEY_(Digit2, digit2, "2") \
  KEY_(Digit3, digit3, "3") \
  KEY_(Digit4, digit4, "4") \
  KEY_(Digit5, digit5, "5") \
  KEY_(Digit6, digit6, "6") \
  KEY_(Digit7, digit7, "7") \
  KEY_(Digit8, digit8, "8") \
  KEY_(Digit9, digit9, "9") \
  KEY_(Digit0, digit0, "0") \
  KEY_(LeftShift, leftShift, "leftShift") \
  KEY_(RightShift, rightShift, "rightShift") \
  KEY_(LeftAlt, leftAlt, "leftAlt") \
  KEY_(RightAlt, rightAlt, "rightAlt") \
  KEY_(LeftCtrl, leftCtrl, "leftCtrl") \
  KEY_(RightCtrl, rightCtrl, "rightCtrl") \
  KEY_(LeftMeta, leftMeta, "leftMeta") \
  KEY_(RightMeta, rightMeta, "rightMeta") \
  KEY_(ContextMenu, contextMenu, "contextMenu") \
  KEY_(Escape, escape, "escape") \
  KEY_(LeftArrow, leftArrow, "leftArrow") \
  KEY_(RightArrow, rightArrow, "rightArrow") \
  KEY_(UpArrow, upArrow, "upArrow") \
  KEY_(DownArrow, downArrow, "downArrow") \
  KEY_(Backspace, backspace, "backspace") \
  KEY_(PageDown, pageDown, "pageDown") \
  KEY_(PageUp, pageUp, "pageUp") \
  KEY_(Home, home, "home") \
  KEY_(End, end, "end") \
  KEY_(Insert, insert, "insert") \
  KEY_(Delete, delete, "delete") \
  KEY_(CapsLock, capsLock, "capsLock") \
  KEY_(NumLock, numLock, "numLock") \
  KEY_(PrintScreen, printScreen, "printScreen") \
  KEY_(ScrollLock, scrollLock, "scrollLock") \
  KEY_(Pause, pause, "pause") \
  KEY_(NumpadEnter, numpadEnter, "numpadEnter") \
  KEY_(NumpadDivide, numpadDivide, "numpadDivide") \
  KEY_(NumpadMultiply, numpadMultiply, "numpadMultiply") \
  KEY_(NumpadPlus, numpadPlus, "numpadPlus") \
  KEY_(NumpadMinus, numpadMinus, "numpadMinus") \
  KEY_(NumpadPeriod, numpadPeriod, "numpadPeriod") \
  KEY_(NumpadEquals, numpadEquals, "numpadEquals") \
  KEY_(Numpad0, numpad0, "numpad0") \
  KEY_(Numpad1, numpad1, "numpad1") \
  KEY_(Numpad2, numpad2, "numpad2") \
  KEY_(Numpad3, numpad3, "numpad3") \
  KEY_(Numpad4, numpad4, "numpad4") \
  KEY_(Numpad5, numpad5, "numpad5") \
  KEY_(Numpad6, numpad6, "numpad6") \
  KEY_(Numpad7, numpad7, "numpad7") \
  KEY_(Numpad8, numpad8, "numpad8") \
  KEY_(Numpad9, numpad9, "numpad9") \
  KEY_(F1, f1, "f1") \
  KEY_(F2, f2, "f2") \
  KEY_(F3, f3, "f3") \
  KEY_(F4, f4, "f4") \
  KEY_(F5, f5, "f5") \
  KEY_(F6, f6, "f6") \
  KEY_(F7, f7, "f7") \
  KEY_(F8, f8, "f8") \
  KEY_(F9, f9, "f9") \
  KEY_(F10, f10, "f10") \
  KEY_(F11, f11, "f11") \
  KEY_(F12, f12, "f12")

namespace engine {

// None holds 0, so real keys start at 1 and an array of keys is indexed with the value minus 1.
enum class Key {
  None = 0,
// Uses just the enumerator of each row; the trailing comma lets Count follow the last key.
#define ENGINE_INPUT_KEY_ENUM(e, stem, control) e,
  ENGINE_INPUT_KEYS(ENGINE_INPUT_KEY_ENUM)
#undef ENGINE_INPUT_KEY_ENUM
  Count
};

// Count is one past the last key and None isn't a key, hence the minus 1: F12 is 105, Count is
// 106, and this gives 105.
constexpr int kKeyCount = static_cast<int>(Key::Count) - 1;

// The control name of a key ("space", "1", "leftShift"); empty for None.
std::string_view KeyControlName(Key key);
// The key whose control name (case-insensitive) matches; nullopt when none does.
std::optional<Key> KeyFromControlName(std::string_view name);

}  // namespace engine
