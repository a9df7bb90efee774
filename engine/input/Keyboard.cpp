/*
 * Builds a control for each key and keeps four derived buttons (anyKey, shift, ctrl, alt) in step
 * with them. When controls change, OnDescendantChanged recomputes the derived values from the
 * keys. A file-level pointer tracks the current keyboard; it is set by MakeCurrent and cleared on
 * removal or destruction.
 */
#include "engine/input/Keyboard.h"

#include "engine/input/InputSystem.h"

namespace engine {

namespace {
Keyboard* g_current = nullptr;
}

Keyboard::Keyboard() : InputDevice("Keyboard") {
  // Starts at 1 to skip Key::None; Space (1) lands in keys_[0].
  for (int i = 1; i <= kKeyCount; ++i) {
    const Key k = static_cast<Key>(i);
    keys_[i - 1] = AddControl<KeyControl>(nullptr, std::string(KeyControlName(k)), k);
  }
  anyKey_ = AddControl<ButtonControl>(nullptr, "anyKey");
  shift_ = AddControl<ButtonControl>(nullptr, "shift");
  ctrl_ = AddControl<ButtonControl>(nullptr, "ctrl");
  alt_ = AddControl<ButtonControl>(nullptr, "alt");
}

Keyboard::~Keyboard() {
  if (g_current == this) g_current = nullptr;
}

Keyboard* Keyboard::current() {
  InputSystem::EnsureInitialized();
  return g_current;
}

void Keyboard::MakeCurrent() {
  // A removed keyboard is still a valid object, so this check keeps it from becoming current.
  if (added()) g_current = this;
}

void Keyboard::OnRemoved() {
  if (g_current == this) g_current = nullptr;
}

KeyControl* Keyboard::operator[](Key key) const {
  const int i = static_cast<int>(key);
  // Key::None and out-of-range values give null instead of reading outside the array.
  return i >= 1 && i <= kKeyCount ? keys_[i - 1] : nullptr;
}

KeyControl* Keyboard::key(std::string_view name) const {
  std::optional<Key> k = KeyFromControlName(name);
  return k ? (*this)[*k] : nullptr;
}

void Keyboard::OnDescendantChanged(std::vector<InputControl*>& changed) {
  bool keyChanged = false;
  for (InputControl* c : changed)
    if (dynamic_cast<KeyControl*>(c)) keyChanged = true;
  // The derived buttons aren't KeyControls, so a change to them alone stops here.
  if (!keyChanged) return;
  float any = 0.f;
  for (KeyControl* k : keys_) any = std::max(any, k->ReadValue());
  // The larger value wins: with left shift at 0 and right shift at 1 the result is 1, so shift
  // stays pressed until both are up.
  auto either = [this](Key a, Key b) { return std::max((*this)[a]->ReadValue(), (*this)[b]->ReadValue()); };
  anyKey_->WriteValue(InputValue::Float(any), changed);
  shift_->WriteValue(InputValue::Float(either(Key::LeftShift, Key::RightShift)), changed);
  ctrl_->WriteValue(InputValue::Float(either(Key::LeftCtrl, Key::RightCtrl)), changed);
  alt_->WriteValue(InputValue::Float(either(Key::LeftAlt, Key::RightAlt)), changed);
}

}  // namespace engine
