/*
 * Fills a format with a prompt argument and writes it to the object's text component. Start picks
 * the source: nothing for a forced editor text, fixedText_ as the format for TextKey::FixedText,
 * otherwise the translation of the key's name. Translated formats are queued to the dispatcher and
 * reach SetText there, which waits for the input holder, records the raw format in lastText_,
 * picks the argument by device and queues the final write. The device event feeds lastText_ back
 * into SetText, so it must stay unformatted.
 */
#include "ui/LocalizedText.h"

#include "core/GameEvents.h"
#include "core/LocalizationAccess.h"
#include "core/MainThreadDispatcher.h"
#include "core/SceneUtility.h"
#include "engine/core/Archive.h"
#include "engine/core/EnumField.h"
#include "engine/core/GameObject.h"
#include "engine/core/StringFormat.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/InputDeviceKind.h"
#include "ui/TranslationStep.h"

namespace game {

void LocalizedText::Serialize(engine::Archive& a) {
  engine::EnumField(a, "textKey", textKey_);
  a("forceEditorText", forceEditorText_);
  engine::EnumField(a, "promptAction", promptAction_);
  engine::EnumField(a, "promptControl", promptControl_);
  engine::EnumField(a, "promptKey", promptKey_);
  a("fixedText", fixedText_);
}

void LocalizedText::Awake() {
  // The component is found before OnAwakeHook runs, so an override can use TextComponent().
  text_ = gameObject()->GetComponent<engine::TMP_Text>();
  OnAwakeHook();
}

void LocalizedText::Start() {
  if (forceEditorText_) return;
  if (textKey_ == TextKey::FixedText) SetText(fixedText_);
  else Refresh();
}

void LocalizedText::OnEnable() {
  // The old token goes first so that a repeated OnEnable leaves one subscription; the handler
  // holds a bare this and must be removed in OnDisable.
  GameEvents::InputDeviceChanged.Remove(deviceToken_);
  deviceToken_ = GameEvents::InputDeviceChanged.Add([this](int) { SetText(lastText_); }, this);
  if (LocalizationService* localization = LocalizationAccess::Get()) {
    localization->LanguageChanged().Remove(languageToken_);
    languageToken_ = localization->LanguageChanged().Add([self = engine::Ref<LocalizedText>(this)] {
      if (LocalizedText* t = self.get()) t->OnLanguageChanged();
    });
  }
}

void LocalizedText::OnDisable() {
  GameEvents::InputDeviceChanged.Remove(deviceToken_);
  deviceToken_ = 0;
  if (LocalizationService* localization = LocalizationAccess::Get()) localization->LanguageChanged().Remove(languageToken_);
  languageToken_ = 0;
}

void LocalizedText::OnLanguageChanged() {
  // A forced editor text is never replaced by a translation, nor the fixed text.
  if (!forceEditorText_ && textKey_ != TextKey::FixedText) Refresh();
}

void LocalizedText::Refresh() {
  engine::Forget(TranslateAndSetAsync(engine::Ref<LocalizedText>(this), std::string(engine::EnumName(textKey_))));
}

engine::Task<> LocalizedText::SetKeyAsync(std::string key) {
  co_await TranslateAndSetAsync(engine::Ref<LocalizedText>(this), std::move(key));
}

engine::Task<> LocalizedText::TranslateAndSetAsync(engine::Ref<LocalizedText> self, std::string key) {
  std::string translation = co_await TranslateKeyAsync(std::move(key));
  if (!self) co_return;
  MainThreadDispatcher::Enqueue([self, translation = std::move(translation)] {
    if (LocalizedText* t = self.get()) t->SetText(translation);
  });
}

void LocalizedText::SetText(std::string format) { engine::Forget(SetTextAsync(engine::Ref<LocalizedText>(this), std::move(format))); }

engine::Task<> LocalizedText::SetTextAsync(engine::Ref<LocalizedText> self, std::string format) {
  InputActionsHolder* holder = co_await InputActionsHolder::GetInstanceAsync(self->destroyCancellationToken());
  LocalizedText* t = self.get();
  if (!t) co_return;
  const IInputDeviceTracker* tracker = holder ? holder->DeviceTracker() : nullptr;
  const int kind = tracker ? tracker->CurrentKind() : InputDeviceKind::Other;
  t->lastText_ = format;
  std::string argument;
  // With promptControl_ DPad and promptAction_ ButtonEast, a gamepad gets the symbol of id 2,
  // Other the symbol of id 6, and a remaining kind the name of promptKey_.
  if (kind == InputDeviceKind::Gamepad) argument = t->PromptTextOfControl();
  else if (kind == InputDeviceKind::Other) argument = t->PromptTextOfAction();
  else argument = std::string(engine::EnumName(t->promptKey_));
  t->Write(engine::StringFormat(format, argument));
}

void LocalizedText::FormatWithKey(const std::string& format) {
  // Bypasses the device choice, the dispatcher and lastText_, so the next device change replaces
  // this text with the last format given to SetText.
  if (engine::TMP_Text* text = text_.get()) text->set_text(engine::StringFormat(format, std::string(engine::EnumName(promptKey_))));
}

void LocalizedText::Write(std::string text) {
  MainThreadDispatcher::Enqueue([self = engine::Ref<LocalizedText>(this), text = std::move(text)] {
    if (LocalizedText* t = self.get())
      if (engine::TMP_Text* component = t->text_.get()) component->set_text(text);
  });
}

int LocalizedText::PromptIdOfControl() const {
  const int c = static_cast<int>(promptControl_);
  // LeftStick (1) gives id 0 and ButtonNorth (4) gives id 3; None and values out of range give 4,
  // the id that buttons treat as no prompt.
  return c >= 1 && c <= 4 ? c - 1 : 4;
}

std::string LocalizedText::PromptTextOfControl() const {
  const int c = static_cast<int>(promptControl_);
  if (c >= 1 && c <= 4) return std::string(SceneUtility::GlyphText(PromptIdOfControl()));
  return engine::EnumToString(promptControl_);
}

int LocalizedText::PromptIdOfAction() const {
  const int a = static_cast<int>(promptAction_);
  // The offset of 4 continues after the control ids and skips 4 itself: ButtonSouth (1) gives 5,
  // Select (9) gives 13.
  return a >= 1 && a <= 9 ? a + 4 : 4;
}

std::string LocalizedText::PromptTextOfAction() const {
  const int a = static_cast<int>(promptAction_);
  if (a >= 1 && a <= 9) return std::string(SceneUtility::GlyphText(PromptIdOfAction()));
  return engine::EnumToString(promptAction_);
}

}  // namespace game
