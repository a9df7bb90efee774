#pragma once
// Clickable UI controls, headless: a button's click and a toggle's on/off state.
#include "engine/core/UnityEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public ISubmitHandler {
 public:
  UnityEvent<>& onClick() { return onClick_; }
  // A click as the pointer or the submit action gives it: nothing while not active and interactable.
  void Press();
  void OnSubmit(BaseEventData&) override { Press(); }

  void Serialize(Archive& a) override;

 private:
  UnityEvent<> onClick_;
};

class Toggle : public Selectable {
 public:
  bool isOn() const { return isOn_; }
  // Notifies onValueChanged only when the value changes.
  void set_isOn(bool value);
  void SetIsOnWithoutNotify(bool value) { isOn_ = value; }
  UnityEvent<bool>& onValueChanged() { return onValueChanged_; }
  // A click flips the value (nothing while not active and interactable).
  void Press();

  void Serialize(Archive& a) override;

 private:
  bool isOn_ = true;
  UnityEvent<bool> onValueChanged_;
};

}  // namespace engine
