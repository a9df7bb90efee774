#pragma once
// The keyboard: one KeyControl per Key, plus anyKey and the either-side shift, ctrl and alt buttons.
#include <array>
#include <string_view>

#include "engine/input/InputDevice.h"
#include "engine/input/KeyControl.h"

namespace engine {

class Keyboard : public InputDevice {
 public:
  Keyboard();
  ~Keyboard() override;

  // The keyboard used or added last; null when none is added.
  static Keyboard* current();
  void MakeCurrent() override;

  KeyControl* operator[](Key key) const;
  // By control name ("space", "a", "leftShift"); null when unknown.
  KeyControl* key(std::string_view name) const;
  ButtonControl* anyKey() const { return anyKey_; }
  ButtonControl* shiftKey() const { return shift_; }
  ButtonControl* ctrlKey() const { return ctrl_; }
  ButtonControl* altKey() const { return alt_; }

#define ENGINE_INPUT_KEY_ACCESSOR(e, stem, control) \
  KeyControl* stem##Key() const { return keys_[static_cast<int>(Key::e) - 1]; }
  ENGINE_INPUT_KEYS(ENGINE_INPUT_KEY_ACCESSOR)
#undef ENGINE_INPUT_KEY_ACCESSOR

  // Engine internals.
  void OnDescendantChanged(std::vector<InputControl*>& changed) override;

 protected:
  void OnRemoved() override;

 private:
  std::array<KeyControl*, kKeyCount> keys_{};
  ButtonControl* anyKey_ = nullptr;
  ButtonControl* shift_ = nullptr;
  ButtonControl* ctrl_ = nullptr;
  ButtonControl* alt_ = nullptr;
};

}  // namespace engine
