/*
 * Keeps a prompt's text in step with the active input device. Start and OnEnable both end up
 * subscribed to GameEvents::InputDeviceChanged, and each change runs Refresh, which asks the
 * holder's tracker for the current kind, maps it with the control id through TextFor and writes
 * the label. OnDisable and OnDestroy drop the subscription. With no holder, no tracker or no text
 * for the kind, the label keeps what it showed.
 */
#include "input_camera/InputPromptLabel.h"

#include <string>

#include "core/GameEvents.h"
#include "core/SceneUtility.h"
#include "engine/core/Debug.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/InputDeviceKind.h"

namespace game {

// Gamepad with control 11 gives the text of glyph 3, keyboard with 11 gives "Q", and control 12
// gives "?" on either.
std::optional<std::string_view> InputPromptLabel::TextFor(int kind, int controlId) {
  if (kind == InputDeviceKind::KeyboardMouse) {
    switch (controlId) {
      case kInteractControl: return kKeyboardInteract;
      case kSwitchWeaponControl: return kKeyboardSwitchWeapon;
      case kAimControl: return kKeyboardAim;
      default: return kDefaultText;
    }
  }
  if (kind == InputDeviceKind::Gamepad) {
    switch (controlId) {
      case kInteractControl: return kGamepadInteract;
      case kSwitchWeaponControl: return SceneUtility::GlyphText(kSwitchWeaponGlyph);
      case kAimControl: return SceneUtility::GlyphText(kAimGlyph);
      default: return kDefaultText;
    }
  }
  // An empty result differs from kDefaultText: it tells Refresh to leave the label alone, while
  // "?" is written to it.
  return std::nullopt;
}

void InputPromptLabel::SetFill(float amount) {
  if (engine::Image* image = fillImage.get()) image->set_fillAmount(amount);
  else engine::Debug::LogError("InputPromptLabel.SetFill: the fill image is missing");
}

void InputPromptLabel::Refresh() {
  InputActionsHolder* holder = InputActionsHolder::Instance();
  IInputDeviceTracker* tracker = holder ? holder->DeviceTracker() : nullptr;
  if (!tracker) {
    // Warned once per component, since every device change and every enable comes through here
    // again.
    if (!reportedNoHolder_) {
      reportedNoHolder_ = true;
      engine::Debug::LogWarning("InputPromptLabel: no input holder awake; the prompt keeps its text");
    }
    return;
  }
  const std::optional<std::string_view> text = TextFor(tracker->CurrentKind(), controlId);
  if (!text) return;
  engine::TMP_Text* target = label.get();
  if (!target) {
    engine::Debug::LogError("InputPromptLabel.Refresh: the label is missing");
    return;
  }
  target->set_text(std::string(*text));
}

void InputPromptLabel::Start() {
  if (fillImage) SetFill(1.f);
  Refresh();
  Subscribe();
  started_ = true;
}

// A prompt shown again catches up with a device change made while it was hidden.
void InputPromptLabel::OnEnable() {
  // Refresh waits until Start has run once; before that, Start does the first one itself.
  Subscribe();
  if (started_) Refresh();
}
void InputPromptLabel::OnDisable() { Unsubscribe(); }
void InputPromptLabel::OnDestroy() { Unsubscribe(); }

void InputPromptLabel::OnDeviceChanged(int) { Refresh(); }

void InputPromptLabel::Subscribe() {
  // Removing first keeps a single registration although both OnEnable and Start subscribe;
  // otherwise one device change could refresh the label twice.
  GameEvents::InputDeviceChanged.Remove<&InputPromptLabel::OnDeviceChanged>(this);
  GameEvents::InputDeviceChanged.Add<&InputPromptLabel::OnDeviceChanged>(this);
}

void InputPromptLabel::Unsubscribe() { GameEvents::InputDeviceChanged.Remove<&InputPromptLabel::OnDeviceChanged>(this); }

void InputPromptLabel::Serialize(engine::Archive& a) {
  a("fillImage", fillImage);
  a("label", label);
  a("controlId", controlId);
}

void InputPromptLabel::Reflect(engine::TypeBuilder<InputPromptLabel>& t) {
  t.Method("SetFill", &InputPromptLabel::SetFill);
  t.Method("Refresh", &InputPromptLabel::Refresh);
}

}  // namespace game
