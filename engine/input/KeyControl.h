/*
 * A button that also remembers which Key it stands for.
 */
#pragma once
// One keyboard key.
#include "engine/input/ButtonControl.h"
#include "engine/input/Key.h"

namespace engine {

// Being a separate type lets Keyboard::OnDescendantChanged tell real keys from derived buttons.
class KeyControl : public ButtonControl {
 public:
  KeyControl(std::string name, Key key) : ButtonControl(std::move(name), "Key"), keyCode_(key) {}
  Key keyCode() const { return keyCode_; }

 private:
  Key keyCode_;
};

}  // namespace engine
