/*
 * Three popups that hand the player's choice back to the code that opened them. Each takes its
 * request or callback from the opening payload, prepares itself in OnShown and ends by raising
 * Closed. In the confirm popup a press runs the button's action, then the hide animation, whose
 * end event closes it. The confirm and answer popups keep listener ids next to their buttons and
 * drop them on disabling or rewiring, because the handlers capture the popup itself.
 */
#include "ui/ModalPopups.h"

#include <memory>

#include "core/GameEvents.h"
#include "core/PlatformContext.h"
#include "core/ServiceLocator.h"
#include "engine/animation/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextMeshPro.h"
#include "input_camera/InputActionsHolder.h"
#include "persistence/SettingsService.h"
#include "ui/LocalizedButtonText.h"

namespace game {

namespace {

// Adds the action to the button's clicks; the id RemoveListener takes (0 without a button).
int Listen(engine::Button* button, std::function<void()> action) {
  return button ? button->onClick().AddListener(std::move(action)) : 0;
}

// Clearing the id makes a repeated call do nothing, so callers can remove listeners without
// knowing whether any were added.
void Unlisten(engine::Button* button, int& id) {
  if (button && id) button->onClick().RemoveListener(id);  // gone already when the caption cleared them
  id = 0;
}

// A LocalizedButtonText takes precedence over a plain label. The button is activated even when
// neither is found.
void SetCaption(engine::Button* button, const std::string& caption) {
  if (!button) return;
  engine::GameObject* go = button->gameObject();
  if (auto* text = go->GetComponent<LocalizedButtonText>())
    text->SetText(caption);
  else if (auto* label = go->GetComponentInChildren<engine::TMP_Text>())
    label->set_text(caption);
  go->SetActive(true);
}

}  // namespace

// ---- ConfirmPopupScreen ----

void ConfirmPopupScreen::set_parts(engine::TMP_Text* title, engine::TMP_Text* message, engine::Button* confirm,
                                   engine::Button* cancel, engine::Button* close, engine::Animator* animator) {
  // The ids belong to the old buttons, so they are removed before the references change.
  RemoveListeners();
  title_ = title;
  message_ = message;
  confirmButton_ = confirm;
  cancelButton_ = cancel;
  closeButton_ = close;
  animator_ = animator;
  if (isActiveAndEnabled()) OnLifecycleHook();
}

void ConfirmPopupScreen::Serialize(engine::Archive& a) {
  UiScreen::Serialize(a);
  a("title", title_);
  a("message", message_);
  a("confirmButton", confirmButton_);
  a("cancelButton", cancelButton_);
  a("closeButton", closeButton_);
  a("animator", animator_);
  a("confirmHideTrigger", confirmHideTrigger_);
  a("cancelHideTrigger", cancelHideTrigger_);
}

void ConfirmPopupScreen::OnLifecycleHook() {
  RemoveListeners();
  listenerIds_[0] = Listen(confirmButton_.get(), [this] { Confirm(); });
  listenerIds_[1] = Listen(cancelButton_.get(), [this] { Cancel(); });
  listenerIds_[2] = Listen(closeButton_.get(), [this] { CloseByButton(); });
}

void ConfirmPopupScreen::OnDisable() { RemoveListeners(); }

void ConfirmPopupScreen::RemoveListeners() {
  Unlisten(confirmButton_.get(), listenerIds_[0]);
  Unlisten(cancelButton_.get(), listenerIds_[1]);
  Unlisten(closeButton_.get(), listenerIds_[2]);
}

void ConfirmPopupScreen::OnPayload(const std::any& payload, const ServiceArgs& args) {
  (void)args;
  // The pointer form of any_cast gives null unless the stored type matches exactly, hence one test
  // for each accepted form. Each match is copied, so the popup does not rely on the sender's
  // object afterwards.
  if (const auto* r = std::any_cast<ConfirmRequest>(&payload))
    request_ = *r;
  else if (const auto* p = std::any_cast<ConfirmRequest*>(&payload); p && *p)
    request_ = **p;
  else if (const auto* s = std::any_cast<std::shared_ptr<ConfirmRequest>>(&payload); s && *s)
    request_ = **s;
  else
    engine::Debug::LogError("ConfirmPopupScreen '" + name() + "': opened without a ConfirmRequest");
}

void ConfirmPopupScreen::ApplyRequest() {
  if (engine::TMP_Text* t = title_.get()) t->set_text(request_.title);
  if (engine::TMP_Text* m = message_.get()) m->set_text(request_.message);
  SetCaption(confirmButton_.get(), request_.confirm.first);
  SetCaption(cancelButton_.get(), request_.cancel.first);
}

void ConfirmPopupScreen::OnShown() {
  hiding_ = false;
  // False marks the popup as up; OnHidden raises the matching true.
  GameEvents::ModalScreenChanged.Raise(false);
  ApplyRequest();
  UiScreen::OnShown();
  // Keyboard and gamepad start on the confirm button.
  if (!PlatformContext::Instance().IsPortrait())
    if (InputActionsHolder* holder = InputActionsHolder::Instance(); holder && confirmButton_)
      holder->SelectObject(confirmButton_->gameObject());
}

void ConfirmPopupScreen::OnHidden() {
  // Also covers a popup hidden before its animation ended; a flag left set would block presses.
  hiding_ = false;
  UiScreen::OnHidden();
  GameEvents::ModalScreenChanged.Raise(true);
}

void ConfirmPopupScreen::Press(const std::function<void()>& action, const std::string& trigger) {
  if (hiding_ || !isShown()) return;
  // Set before the action runs, so a press made from inside the action is dropped.
  // OnHideAnimationEnd also needs it set to close the popup.
  hiding_ = true;
  const std::function<void()> run = action;  // the action may refill the request
  if (run) run();
  engine::Animator* animator = animator_.get();
  // Without a ready animator no end event would come, so the code falls through and closes
  // directly.
  if (animator && animator->isInitialized()) {
    animator->SetTrigger(trigger);
    return;
  }
  OnHideAnimationEnd();
}

// An end event with no press pending is ignored, so one press raises Closed at most once here.
void ConfirmPopupScreen::OnHideAnimationEnd() {
  if (!hiding_) return;
  hiding_ = false;
  RaiseClosed();
}

// Runs neither button's action and skips the hide animation.
void ConfirmPopupScreen::CloseByButton() {
  if (SettingsService* settings = ServiceLocator<SettingsService>::Get()) settings->MarkPopupClosed();
  RaiseClosed();
}

// ---- PausingPopupScreen ----

void PausingPopupScreen::OnPayload(const std::any& payload, const ServiceArgs& args) {
  (void)args;
  // A payload of another type, or none, clears the callback, so one from an earlier opening is not
  // called again.
  const auto* callback = std::any_cast<PopupHiddenCallback>(&payload);
  onHidden_ = callback ? *callback : PopupHiddenCallback{};
}

void PausingPopupScreen::OnShown() {
  UiScreen::OnShown();
  engine::Time::set_timeScale(0.f);
}

void PausingPopupScreen::OnHidden() {
  if (onHidden_) {
    // The callback may open the popup again and replace onHidden_, so a copy is run to keep the
    // function alive during its own call.
    const PopupHiddenCallback callback = onHidden_;
    callback();
  }
  UiScreen::OnHidden();
}

void PausingPopupScreen::Close() {
  RaiseClosed();
  engine::Time::set_timeScale(1.f);
}

// ---- AnswerPopupScreen ----

void AnswerPopupScreen::set_buttons(engine::Button* yes, engine::Button* no) {
  RemoveListeners();
  yes_ = yes;
  no_ = no;
  if (isActiveAndEnabled()) OnLifecycleHook();
}

void AnswerPopupScreen::Serialize(engine::Archive& a) {
  UiScreen::Serialize(a);
  a("yesButton", yes_);
  a("noButton", no_);
}

void AnswerPopupScreen::OnLifecycleHook() {
  RemoveListeners();
  yesId_ = Listen(yes_.get(), [this] { AnswerYes(); });
  noId_ = Listen(no_.get(), [this] { AnswerNo(); });
}

void AnswerPopupScreen::OnDisable() { RemoveListeners(); }

void AnswerPopupScreen::RemoveListeners() {
  Unlisten(yes_.get(), yesId_);
  Unlisten(no_.get(), noId_);
}

void AnswerPopupScreen::OnPayload(const std::any& payload, const ServiceArgs& args) {
  (void)args;
  // As in the pausing popup, a payload that does not match leaves no callback; an answer then just
  // closes.
  const auto* callback = std::any_cast<PopupAnswerCallback>(&payload);
  answer_ = callback ? *callback : PopupAnswerCallback{};
}

void AnswerPopupScreen::OnShown() {
  // Reset for each opening, or the answer from the last one would block this one.
  answered_ = false;
  UiScreen::OnShown();
  if (PlatformContext::Instance().IsPortrait()) return;
  if (engine::Button* yes = yes_.get())
    if (InputActionsHolder* holder = InputActionsHolder::Instance()) holder->SelectObject(yes->gameObject());
}

void AnswerPopupScreen::Answer(bool yes) {
  if (answered_) return;
  // Set before the callback, so an answer given from inside it is ignored. Yes followed quickly by
  // No calls the callback once, with true.
  answered_ = true;
  if (answer_) {
    // Copied for the same reason as onHidden_: a new opening during the call would replace
    // answer_.
    const PopupAnswerCallback callback = answer_;
    callback(yes);
  }
  RaiseClosed();
}

}  // namespace game
