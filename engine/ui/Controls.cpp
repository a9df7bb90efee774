/*
 * Turns presses into listener calls, with both controls ignoring a press unless they are active
 * and interactable.
 */
#include "engine/ui/Controls.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"

namespace engine {

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick_.Invoke();
}

void Button::Serialize(Archive& a) {
  Selectable::Serialize(a);
  a("onClick", onClick_);
}

void Toggle::set_isOn(bool value) {
  if (isOn_ == value) return;
  // Stored before notifying, so listeners read the new value, and one that sets it again stops at
  // the check above.
  isOn_ = value;
  onValueChanged_.Invoke(value);
}

void Toggle::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  set_isOn(!isOn_);
}

void Toggle::Serialize(Archive& a) {
  Selectable::Serialize(a);
  a("isOn", isOn_);
  a("onValueChanged", onValueChanged_);
}

}  // namespace engine
