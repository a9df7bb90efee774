/*
 * Writes a prompt for the current input device and keeps it turned with the level camera. Show
 * picks the device kind, SetText turns it into localized text, and Update only handles rotation.
 * The text is therefore not rewritten when the device changes while the label is visible, until
 * Show or SetText is called again.
 */
#include "world/objects/WorldInputPromptLabel.h"

#include "core/LocalizationAccess.h"
#include "core/LocalizationService.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StringFormat.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/InputDeviceKind.h"
#include "world/objects/FaceCameraBillboard.h"

namespace game {

void WorldInputPromptLabel::SetText(int deviceKind) {
  // The kind indexes symbols below, so values outside the known range leave the text as it was.
  if (deviceKind < InputDeviceKind::KeyboardMouse || deviceKind > InputDeviceKind::Other) return;
  engine::TMP_Text* t = text_.get();
  if (!t) {
    engine::Debug::LogError("WorldInputPromptLabel on '" + name() + "': no text to write");
    return;
  }
  LocalizationService* localization = LocalizationAccess::Get();
  // Without a localization service the key itself serves as the format.
  const std::string format = localization ? localization->Translate(key) : key;
  // With the default symbols, a format of "Mine {0}" and kind 1 give "Mine [RB]".
  t->set_text(engine::StringFormat(format, symbols[static_cast<size_t>(deviceKind)]));
}

void WorldInputPromptLabel::SetRawText(const std::string& s) {
  if (engine::TMP_Text* t = text_.get()) t->set_text(s);
}

void WorldInputPromptLabel::Show() {
  InputActionsHolder* holder = InputActionsHolder::Instance();
  IInputDeviceTracker* tracker = holder ? holder->DeviceTracker() : nullptr;
  // Keyboard and mouse is assumed when there is no holder or tracker.
  SetText(tracker ? tracker->CurrentKind() : InputDeviceKind::KeyboardMouse);
  gameObject()->SetActive(true);
}

void WorldInputPromptLabel::Update() {
  engine::Transform* camera = LevelLabelCamera();
  if (!camera) return;
  // Uses the camera's direction, not its position, so labels across the screen share one rotation.
  transform()->set_rotation(engine::Quaternion::LookRotation(camera->forward()));
}

void WorldInputPromptLabel::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("text", text_);
  a("key", key);
  a("symbols", symbols);
}

}  // namespace game
