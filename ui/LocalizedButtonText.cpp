/*
 * Takes a caption from a title key or a caller through a chain of asynchronous steps to the label.
 * Refresh and SetKeyAsync translate a key and queue SetText on the dispatcher; SetText waits for
 * the input holder, stores the bare caption in lastText_, adds the symbol if the device calls for
 * it and queues the write. The device event enters the chain at SetText with lastText_, the
 * language event at Refresh. Steps that follow a wait or a queue look the component up again
 * through its Ref, as it may have been destroyed meanwhile.
 */
#include "ui/LocalizedButtonText.h"

#include "core/GameEvents.h"
#include "core/LocalizationAccess.h"
#include "core/MainThreadDispatcher.h"
#include "core/SceneUtility.h"
#include "engine/core/Archive.h"
#include "engine/core/EnumField.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Controls.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/InputDeviceKind.h"
#include "ui/TranslationStep.h"

namespace game {

void LocalizedButtonText::Serialize(engine::Archive& a) {
  a("label", label_);
  engine::EnumField(a, "titleKey", titleKey_);
  a("forceScriptTitle", forceScriptTitle_);
  a("controlId", controlId_);
  a("separator", separator_);
}

void LocalizedButtonText::Awake() {
  if (!label_) label_ = gameObject()->GetComponentInChildren<engine::TMP_Text>();
}

void LocalizedButtonText::Start() {
  if (!forceScriptTitle_) Refresh();
}

void LocalizedButtonText::OnEnable() {
  // Dropping the old token before adding keeps a single subscription even if OnEnable runs twice
  // without OnDisable. The handler captures a bare this, so it depends on OnDisable to remove it.
  GameEvents::InputDeviceChanged.Remove(deviceToken_);
  deviceToken_ = GameEvents::InputDeviceChanged.Add([this](int) { SetText(lastText_); }, this);
  if (LocalizationService* localization = LocalizationAccess::Get()) {
    localization->LanguageChanged().Remove(languageToken_);
    languageToken_ = localization->LanguageChanged().Add([self = engine::Ref<LocalizedButtonText>(this)] {
      if (LocalizedButtonText* b = self.get()) b->Refresh();
    });
  }
}

void LocalizedButtonText::OnDisable() {
  if (auto* button = gameObject()->GetComponent<engine::Button>()) button->onClick().RemoveAllListeners();
  GameEvents::InputDeviceChanged.Remove(deviceToken_);
  deviceToken_ = 0;
  if (LocalizationService* localization = LocalizationAccess::Get()) localization->LanguageChanged().Remove(languageToken_);
  languageToken_ = 0;
}

void LocalizedButtonText::Refresh() {
  engine::Forget(TranslateAndSetAsync(engine::Ref<LocalizedButtonText>(this), std::string(engine::EnumName(titleKey_))));
}

engine::Task<> LocalizedButtonText::SetKeyAsync(std::string key) {
  co_await TranslateAndSetAsync(engine::Ref<LocalizedButtonText>(this), std::move(key));
}

engine::Task<> LocalizedButtonText::TranslateAndSetAsync(engine::Ref<LocalizedButtonText> self, std::string key) {
  std::string translation = co_await TranslateKeyAsync(std::move(key));
  if (!self) co_return;
  MainThreadDispatcher::Enqueue([self, translation = std::move(translation)] {
    if (LocalizedButtonText* b = self.get()) b->SetText(translation);
  });
}

void LocalizedButtonText::SetText(std::string caption) {
  engine::Forget(SetTextAsync(engine::Ref<LocalizedButtonText>(this), std::move(caption)));
}

engine::Task<> LocalizedButtonText::SetTextAsync(engine::Ref<LocalizedButtonText> self, std::string caption) {
  InputActionsHolder* holder = co_await InputActionsHolder::GetInstanceAsync(self->destroyCancellationToken());
  LocalizedButtonText* b = self.get();
  if (!b) co_return;
  // Without a holder or tracker the kind falls back to Other, which counts as a prompt device
  // below, so the symbol is still added.
  const IInputDeviceTracker* tracker = holder ? holder->DeviceTracker() : nullptr;
  const int kind = tracker ? tracker->CurrentKind() : InputDeviceKind::Other;
  // Kept without separator and symbol; storing the finished text would append a second symbol at
  // the next device change.
  b->lastText_ = caption;
  const bool prompts = kind == InputDeviceKind::Gamepad || kind == InputDeviceKind::Other;
  b->Write(prompts ? b->WithPrompt(caption) : caption);
}

std::string LocalizedButtonText::WithPrompt(const std::string& caption) const {
  // The id kNoPrompt (4) leaves out the separator too, so no trailing space is shown.
  if (controlId_ == kNoPrompt) return caption;
  return caption + separator_ + std::string(SceneUtility::GlyphText(controlId_));
}

void LocalizedButtonText::SetCaptionWithPrompt(const std::string& caption) {
  // Writes at once and leaves lastText_ alone, so a later device change shows the caption last
  // given to SetText again.
  if (engine::TMP_Text* label = label_.get()) label->set_text(WithPrompt(caption));
}

void LocalizedButtonText::SetLabel(const std::string& caption) {
  if (engine::TMP_Text* label = label_.get()) label->set_text(caption);
}

void LocalizedButtonText::Write(std::string text) {
  MainThreadDispatcher::Enqueue([self = engine::Ref<LocalizedButtonText>(this), text = std::move(text)] {
    if (LocalizedButtonText* b = self.get())
      if (engine::TMP_Text* label = b->label_.get()) label->set_text(text);
  });
}

bool LocalizedButtonText::AddClickListener(engine::Component* component, std::function<void()> action) {
  auto* button = component ? component->gameObject()->GetComponent<engine::Button>() : nullptr;
  if (!button) return false;
  button->onClick().AddListener(std::move(action));
  return true;
}

}  // namespace game
