/*
 * Answers polled input queries by looking up the current keyboard, mouse, gamepad and touchscreen
 * at the moment of each call, so a missing device simply reads as nothing pressed or zero. Key
 * codes and button numbers are mapped to a control, which is then asked for its pressed,
 * pressed-this-frame or released-this-frame state. The state kept here is one shared record: two
 * smoothed key axes, the touch simulation switch and the axis names already reported. GetAxis
 * depends on UpdateAxes having advanced the smoothed values beforehand, while GetAxisRaw computes
 * everything on the spot.
 */
#include "engine/input/Input.h"

#include <cmath>
#include <set>
#include <string>

#include "engine/core/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {

struct SmoothedAxis {
  float value = 0.f;
};

// Shared by all the static Input methods. unknownAxes remembers names already logged, so a query
// repeated every frame does not flood the log.
struct LegacyState {
  SmoothedAxis horizontal, vertical;
  bool simulateMouseWithTouches = true;
  std::set<std::string, std::less<>> unknownAxes;
};

// Built on first use and never deleted, so it can be used from other static initialisers and
// destructors whatever their order.
LegacyState& L() {
  static auto* s = new LegacyState();
  return *s;
}

// Both rates are multiplied by dt in UpdateAxes: at 3, a held key takes a dt total of 1/3 to move
// its axis from 0 to 1, and the same to fall back.
constexpr float kKeySensitivity = 3.f;
constexpr float kKeyGravity = 3.f;
constexpr float kMouseSensitivity = 0.1f;

float KeyValue(Key k) {
  Keyboard* kb = Keyboard::current();
  return kb && (*kb)[k]->isPressed() ? 1.f : 0.f;
}

// -1, 0 or 1 from the axis' keys.
float KeyTarget(bool horizontal) {
  // Each direction takes the larger of its two keys, so holding D and RightArrow together still
  // gives 1, and holding D and A gives 1 - 1 = 0.
  if (horizontal)
    return std::max(KeyValue(Key::D), KeyValue(Key::RightArrow)) - std::max(KeyValue(Key::A), KeyValue(Key::LeftArrow));
  return std::max(KeyValue(Key::W), KeyValue(Key::UpArrow)) - std::max(KeyValue(Key::S), KeyValue(Key::DownArrow));
}

float StickValue(bool horizontal) {
  Gamepad* g = Gamepad::current();
  if (!g) return 0.f;
  const Vector2 v = g->leftStick()->ReadValue();
  return horizontal ? v.x : v.y;
}

// Compares by size and keeps the sign. On a tie the first argument wins, which is the keys in each
// caller: keys 1 against stick -1 gives 1.
float Stronger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

ButtonControl* MouseButton(int button) {
  Mouse* m = Mouse::current();
  if (!m) return nullptr;
  switch (button) {
    case 0: return m->leftButton();
    case 1: return m->rightButton();
    case 2: return m->middleButton();
    case 3: return m->backButton();
    case 4: return m->forwardButton();
    default: return nullptr;
  }
}

// The primary touch stands in for mouse button 0 alone, and for none while the simulation is off.
ButtonControl* TouchPress(int button) {
  if (button != 0 || !L().simulateMouseWithTouches) return nullptr;
  Touchscreen* t = Touchscreen::current();
  return t ? t->press() : nullptr;
}

// Runs the test on the mouse button and on the simulated touch separately and accepts either. A
// touch that begins while the left mouse button is already held therefore still counts as a press
// this frame.
template <class F>
bool AnyButton(int button, F test) {
  if (button < 0 || button > 4) {
    Debug::LogError("Input: mouse button " + std::to_string(button) + " is out of range (0 to 4)");
    return false;
  }
  ButtonControl* m = MouseButton(button);
  ButtonControl* t = TouchPress(button);
  return (m && test(m)) || (t && test(t));
}

// Tries the keyboard, then the mouse, then the gamepad. Null means either an unmapped code or an
// absent device, and the GetKey methods read both as false without logging.
ButtonControl* ButtonFor(KeyCode code) {
  if (std::optional<Key> k = KeyCodeToKey(code)) {
    Keyboard* kb = Keyboard::current();
    return kb ? (*kb)[*k] : nullptr;
  }
  const int c = static_cast<int>(code);
  if (c >= static_cast<int>(KeyCode::Mouse0) && c <= static_cast<int>(KeyCode::Mouse4))
    return MouseButton(c - static_cast<int>(KeyCode::Mouse0));
  if (c >= static_cast<int>(KeyCode::JoystickButton0) && c <= static_cast<int>(KeyCode::JoystickButton9)) {
    Gamepad* g = Gamepad::current();
    if (!g) return nullptr;
    // The array order defines the numbering: JoystickButton5 has offset 5 and gives the right
    // shoulder. The offset is used as an index directly, so widening the range test above needs
    // matching entries here.
    ButtonControl* buttons[] = {g->buttonSouth(), g->buttonEast(), g->buttonWest(), g->buttonNorth(),
                                g->leftShoulder(), g->rightShoulder(), g->selectButton(), g->startButton(),
                                g->leftStickButton(), g->rightStickButton()};
    return buttons[c - static_cast<int>(KeyCode::JoystickButton0)];
  }
  return nullptr;
}

KeyControl* KeyByName(std::string_view name) {
  Keyboard* kb = Keyboard::current();
  // The name is checked before the keyboard, so a misspelled name is logged even when no keyboard
  // is connected. Unlike unknown axes, it is logged on each call.
  if (!KeyFromControlName(name)) {
    Debug::LogError("Input: unknown key name '" + std::string(name) + "'");
    return nullptr;
  }
  return kb ? kb->key(name) : nullptr;
}

bool UnknownAxis(std::string_view name) {
  // insert reports true in second just for a new name, which limits the log to one error per name
  // until ResetState clears the set.
  if (L().unknownAxes.insert(std::string(name)).second)
    Debug::LogError("Input: axis '" + std::string(name) + "' is not set up (Horizontal, Vertical, Mouse X, Mouse Y, Mouse ScrollWheel)");
  return true;
}

}  // namespace

std::optional<Key> KeyCodeToKey(KeyCode code) {
  const int c = static_cast<int>(code);
  // Maps by offset, so both enums must list the range in the same order without gaps: KeyCode::C
  // is 2 past KeyCode::A and gives the key 2 past Key::A.
  auto range = [&](KeyCode first, KeyCode last, Key firstKey) -> std::optional<Key> {
    if (c >= static_cast<int>(first) && c <= static_cast<int>(last))
      return static_cast<Key>(static_cast<int>(firstKey) + c - static_cast<int>(first));
    return std::nullopt;
  };
  if (auto k = range(KeyCode::A, KeyCode::Z, Key::A)) return k;
  if (auto k = range(KeyCode::Keypad0, KeyCode::Keypad9, Key::Numpad0)) return k;
  if (auto k = range(KeyCode::F1, KeyCode::F12, Key::F1)) return k;
  // Zero is handled apart from the other digits because the range below pairs Alpha1 to Alpha9
  // with keys counted from Digit1.
  if (code == KeyCode::Alpha0) return Key::Digit0;
  if (auto k = range(KeyCode::Alpha1, KeyCode::Alpha9, Key::Digit1)) return k;
  switch (code) {
    case KeyCode::Backspace: return Key::Backspace;
    case KeyCode::Tab: return Key::Tab;
    case KeyCode::Return: return Key::Enter;
    case KeyCode::Escape: return Key::Escape;
    case KeyCode::Space: return Key::Space;
    case KeyCode::Delete: return Key::Delete;
    case KeyCode::Insert: return Key::Insert;
    case KeyCode::Home: return Key::Home;
    case KeyCode::End: return Key::End;
    case KeyCode::PageUp: return Key::PageUp;
    case KeyCode::PageDown: return Key::PageDown;
    case KeyCode::UpArrow: return Key::UpArrow;
    case KeyCode::DownArrow: return Key::DownArrow;
    case KeyCode::RightArrow: return Key::RightArrow;
    case KeyCode::LeftArrow: return Key::LeftArrow;
    case KeyCode::KeypadEnter: return Key::NumpadEnter;
    case KeyCode::LeftShift: return Key::LeftShift;
    case KeyCode::RightShift: return Key::RightShift;
    case KeyCode::LeftControl: return Key::LeftCtrl;
    case KeyCode::RightControl: return Key::RightCtrl;
    case KeyCode::LeftAlt: return Key::LeftAlt;
    case KeyCode::RightAlt: return Key::RightAlt;
    case KeyCode::Comma: return Key::Comma;
    case KeyCode::Period: return Key::Period;
    case KeyCode::Slash: return Key::Slash;
    case KeyCode::Minus: return Key::Minus;
    case KeyCode::Equals: return Key::Equals;
    case KeyCode::Semicolon: return Key::Semicolon;
    case KeyCode::Quote: return Key::Quote;
    case KeyCode::BackQuote: return Key::Backquote;
    case KeyCode::LeftBracket: return Key::LeftBracket;
    case KeyCode::RightBracket: return Key::RightBracket;
    case KeyCode::Backslash: return Key::Backslash;
    default: return std::nullopt;
  }
}

bool Input::GetMouseButton(int button) { return AnyButton(button, [](ButtonControl* b) { return b->isPressed(); }); }
bool Input::GetMouseButtonDown(int button) {
  return AnyButton(button, [](ButtonControl* b) { return b->wasPressedThisFrame(); });
}
bool Input::GetMouseButtonUp(int button) {
  return AnyButton(button, [](ButtonControl* b) { return b->wasReleasedThisFrame(); });
}

Vector3 Input::mousePosition() {
  Pointer* p = Pointer::current();
  Vector2 v;
  // Touch is used when the current pointer is a touchscreen and the simulation is on; otherwise
  // the mouse position is read, if there is a mouse.
  if (p && dynamic_cast<Touchscreen*>(p) && L().simulateMouseWithTouches) v = p->position()->ReadValue();
  else if (Mouse* m = Mouse::current()) v = m->position()->ReadValue();
  return Vector3(v.x, v.y, 0.f);
}

Vector2 Input::mouseScrollDelta() {
  Mouse* m = Mouse::current();
  return m ? m->scroll()->ReadValue() : Vector2::zero();
}

bool Input::mousePresent() { return Mouse::current() != nullptr; }

// Just the key part is smoothed. The stick is read live and compared with it, so a stick pushed
// further than the eased key value takes over at once. Other names go straight to GetAxisRaw.
float Input::GetAxis(std::string_view name) {
  if (name == "Horizontal") return Stronger(L().horizontal.value, StickValue(true));
  if (name == "Vertical") return Stronger(L().vertical.value, StickValue(false));
  return GetAxisRaw(name);
}

float Input::GetAxisRaw(std::string_view name) {
  if (name == "Horizontal") return Stronger(KeyTarget(true), StickValue(true));
  if (name == "Vertical") return Stronger(KeyTarget(false), StickValue(false));
  if (name == "Mouse X" || name == "Mouse Y") {
    Mouse* m = Mouse::current();
    if (!m) return 0.f;
    const Vector2 d = m->delta()->ReadValue();
    // A mouse movement of 25 along the axis reads as 2.5; the result is not limited to -1..1.
    return (name == "Mouse X" ? d.x : d.y) * kMouseSensitivity;
  }
  if (name == "Mouse ScrollWheel") return mouseScrollDelta().y * kMouseSensitivity;
  UnknownAxis(name);
  return 0.f;
}

bool Input::GetKey(KeyCode key) {
  ButtonControl* b = ButtonFor(key);
  return b && b->isPressed();
}
bool Input::GetKeyDown(KeyCode key) {
  ButtonControl* b = ButtonFor(key);
  return b && b->wasPressedThisFrame();
}
bool Input::GetKeyUp(KeyCode key) {
  ButtonControl* b = ButtonFor(key);
  return b && b->wasReleasedThisFrame();
}
bool Input::GetKey(std::string_view name) {
  KeyControl* k = KeyByName(name);
  return k && k->isPressed();
}
bool Input::GetKeyDown(std::string_view name) {
  KeyControl* k = KeyByName(name);
  return k && k->wasPressedThisFrame();
}
bool Input::GetKeyUp(std::string_view name) {
  KeyControl* k = KeyByName(name);
  return k && k->wasReleasedThisFrame();
}

// Covers keyboard keys and the five mouse buttons; gamepad buttons and simulated touches do not
// count.
bool Input::anyKey() {
  Keyboard* kb = Keyboard::current();
  for (int b = 0; b < 5; ++b)
    if (ButtonControl* m = MouseButton(b); m && m->isPressed()) return true;
  return kb && kb->anyKey()->isPressed();
}

bool Input::anyKeyDown() {
  Keyboard* kb = Keyboard::current();
  for (int b = 0; b < 5; ++b)
    if (ButtonControl* m = MouseButton(b); m && m->wasPressedThisFrame()) return true;
  if (!kb) return false;
  // Tests the keys one by one, so a second key pressed while another is held is still seen.
  // Counting starts at 1, leaving out the key value 0.
  for (int i = 1; i <= kKeyCount; ++i)
    if ((*kb)[static_cast<Key>(i)]->wasPressedThisFrame()) return true;
  return false;
}

void Input::ResetInputAxes() {
  L().horizontal.value = 0.f;
  L().vertical.value = 0.f;
}

// Follows the primary touch alone, so the result is 0 or 1. A touch counts as long as its phase is
// not None.
int Input::touchCount() {
  Touchscreen* t = Touchscreen::current();
  return t && t->primaryTouch()->phase() != TouchPhase::None ? 1 : 0;
}

Touch Input::GetTouch(int index) {
  if (index < 0 || index >= touchCount()) {
    Debug::LogError("Input.GetTouch: index " + std::to_string(index) + " is out of range (" +
                    std::to_string(touchCount()) + " touches)");
    return Touch{};
  }
  // The range check above passes only when touchCount is 1, which requires a touchscreen, so
  // current() needs no further null test.
  TouchControl* t = Touchscreen::current()->primaryTouch();
  Touch out;
  out.fingerId = static_cast<int>(t->touchId()->ReadValue());
  out.position = t->position()->ReadValue();
  out.deltaPosition = t->delta()->ReadValue();
  out.phase = t->phase();
  out.tapCount = 1;
  return out;
}

bool Input::touchSupported() { return Touchscreen::current() != nullptr; }
bool Input::simulateMouseWithTouches() { return L().simulateMouseWithTouches; }
void Input::set_simulateMouseWithTouches(bool on) { L().simulateMouseWithTouches = on; }

// Moves each axis toward its key target by at most rate * dt. With dt 0.1 and the right key held,
// 0 goes to 0.3, 0.6, 0.9 and then stops at 1. Switching to the left key at 0.6 resets to 0 first
// and gives -0.3 in the same step.
void Input::UpdateAxes(float dt) {
  auto step = [dt](SmoothedAxis& a, float target) {
    if (target != 0.f) {
      // Snap: a reversal starts from zero.
      if (a.value != 0.f && (a.value > 0.f) != (target > 0.f)) a.value = 0.f;
      a.value = Mathf::MoveTowards(a.value, target, kKeySensitivity * dt);
    } else {
      a.value = Mathf::MoveTowards(a.value, 0.f, kKeyGravity * dt);
    }
  };
  step(L().horizontal, KeyTarget(true));
  step(L().vertical, KeyTarget(false));
}

// Also restores the touch simulation default and forgets the reported axis names, so an unknown
// axis is logged again afterwards.
void Input::ResetState() {
  LegacyState& s = L();
  s.horizontal.value = 0.f;
  s.vertical.value = 0.f;
  s.simulateMouseWithTouches = true;
  s.unknownAxes.clear();
}

}  // namespace engine
