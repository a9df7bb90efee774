/*
 * Shows the prompt for the current input device: a label that follows device changes by itself,
 * and two images whose sprites are set through SetIcons. RefreshText takes the kind from the
 * holder's tracker, while SetIcons uses the kind it is given and loads sprites on first need. The
 * prompt listens for device changes only while enabled, but keeps its loaded sprites until
 * OnDestroy.
 */
#include "input_camera/InputPromptIcon.h"

#include <string>

#include "core/GameEvents.h"
#include "engine/core/Debug.h"
#include "engine/core/EnumInfo.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/InputDeviceKind.h"
#include "input_camera/KeyboardPromptKey.h"

namespace game {

namespace {
// In the index order of references_, kind * 2 + slot: gamepadSecond is kind 1, slot 1, so index 3.
// A changed order would read saved references into the wrong slots.
constexpr std::array<const char*, 6> kReferenceFields = {"keyboardFirst", "keyboardSecond", "gamepadFirst",
                                                         "gamepadSecond", "pointerFirst",   "pointerSecond"};
}

engine::AssetReferenceSprite* InputPromptIcon::spriteReference(int kind, int slot) {
  if (kind < 0 || kind >= kKinds || slot < 0 || slot > 1) return nullptr;
  return &references_[static_cast<size_t>(kind * 2 + slot)];
}

int InputPromptIcon::heldHandleCount() const {
  int n = 0;
  for (const auto& h : handles_)
    if (h.IsValid()) ++n;
  return n;
}

void InputPromptIcon::SetFill(float amount) {
  if (engine::Image* image = secondImage.get()) image->set_fillAmount(amount);
  else engine::Debug::LogError("InputPromptIcon.SetFill: the second image is missing");
}

// The index is not checked here, so callers must pass a valid one. The call blocks until the load
// completes. A failed load caches null, so the next call tries again.
engine::Sprite* InputPromptIcon::LoadSprite(int index) {
  const size_t i = static_cast<size_t>(index);
  if (engine::Sprite* s = cached_[i].get()) return s;
  const engine::AssetReferenceSprite& reference = references_[i];
  if (!reference.RuntimeKeyIsValid()) return nullptr;
  // A failed earlier load still holds its handle: release it before trying again.
  if (handles_[i].IsValid()) engine::Addressables::Release(handles_[i]);
  handles_[i] = engine::Addressables::LoadAssetAsync<engine::Sprite>(reference);
  engine::Sprite* sprite = handles_[i].WaitForCompletion();
  cached_[i] = sprite;
  return sprite;
}

void InputPromptIcon::SetIcons(int kind) {
  // A kind out of range leaves both null, which clears both images.
  engine::Sprite* first = nullptr;
  engine::Sprite* second = nullptr;
  if (kind >= 0 && kind < kKinds) {
    engine::Sprite* a = LoadSprite(kind * 2);
    engine::Sprite* b = LoadSprite(kind * 2 + 1);
    // Keyboard and mouse swap the pair: reference 1 goes to the first image and reference 0 to the
    // second.
    if (kind == InputDeviceKind::KeyboardMouse) {
      first = b;
      second = a;
    } else {
      first = a;
      second = b;
    }
  }
  if (engine::Image* image = firstImage.get()) image->set_sprite(first);
  else engine::Debug::LogError("InputPromptIcon.SetIcons: the first image is missing");
  if (engine::Image* image = secondImage.get()) image->set_sprite(second);
  else engine::Debug::LogError("InputPromptIcon.SetIcons: the second image is missing");
}

void InputPromptIcon::RefreshText() {
  InputActionsHolder* holder = InputActionsHolder::Instance();
  IInputDeviceTracker* tracker = holder ? holder->DeviceTracker() : nullptr;
  if (!tracker) {
    // The flag limits the warning to one per prompt, however often the text is refreshed.
    if (!reportedNoHolder_) {
      reportedNoHolder_ = true;
      engine::Debug::LogWarning("InputPromptIcon: no input holder awake; the prompt keeps its text");
    }
    return;
  }
  std::string text;
  switch (tracker->CurrentKind()) {
    case InputDeviceKind::KeyboardMouse: text = std::string(engine::EnumName(KeyboardPromptKey::E)); break;
    case InputDeviceKind::Gamepad: text = std::string(kGamepadText); break;
    case InputDeviceKind::Other: text = std::string(kPointerText); break;
    default: return;
  }
  if (engine::TMP_Text* target = label.get()) target->set_text(std::move(text));
  else engine::Debug::LogError("InputPromptIcon.RefreshText: the label is missing");
}

void InputPromptIcon::ReleaseSprites() {
  for (auto& h : handles_) {
    // Blanking each handle after its release keeps a later call from releasing it twice. The
    // cached pointers go as well, since the handles no longer keep those sprites loaded.
    if (h.IsValid()) engine::Addressables::Release(h);
    h = {};
  }
  for (auto& c : cached_) c = nullptr;
}

void InputPromptIcon::Start() {
  // Tested here because SetFill logs an error for a missing image, and a prompt may have no second
  // one.
  if (secondImage) SetFill(1.f);
  RefreshText();
  Subscribe();
  // Until this is set, OnEnable only subscribes and leaves the first text refresh to Start.
  started_ = true;
}

// A prompt shown again catches up with a device change made while it was hidden.
void InputPromptIcon::OnEnable() {
  Subscribe();
  if (started_) RefreshText();
}
void InputPromptIcon::OnDisable() { Unsubscribe(); }

void InputPromptIcon::OnDestroy() {
  Unsubscribe();
  ReleaseSprites();
}

void InputPromptIcon::OnDeviceChanged(int) { RefreshText(); }

void InputPromptIcon::Subscribe() {
  // Removing first keeps a single subscription when both OnEnable and Start come here; a double
  // one would refresh the text twice per change.
  GameEvents::InputDeviceChanged.Remove<&InputPromptIcon::OnDeviceChanged>(this);
  GameEvents::InputDeviceChanged.Add<&InputPromptIcon::OnDeviceChanged>(this);
}

void InputPromptIcon::Unsubscribe() { GameEvents::InputDeviceChanged.Remove<&InputPromptIcon::OnDeviceChanged>(this); }

void InputPromptIcon::Serialize(engine::Archive& a) {
  a("firstImage", firstImage);
  a("secondImage", secondImage);
  a("label", label);
  for (size_t i = 0; i < references_.size(); ++i) a(kReferenceFields[i], references_[i]);
}

void InputPromptIcon::Reflect(engine::TypeBuilder<InputPromptIcon>& t) {
  t.Method("SetFill", &InputPromptIcon::SetFill);
  t.Method("SetIcons", &InputPromptIcon::SetIcons);
}

}  // namespace game
