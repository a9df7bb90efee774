#pragma once
// Popup screens: the confirm popup (a question with two buttons and a close button, raising the
// modal signal while it is up), the pausing popup (game time stopped while it is up, a callback when
// it goes) and the answer popup (yes or no handed back through a callback, once per opening).
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "ui/ConfirmRequest.h"
#include "ui/UiScreen.h"

namespace engine {
class Animator;
class Button;
class TMP_Text;
}

namespace game {

class LocalizedButtonText;

class ConfirmPopupScreen : public UiScreen {
 public:
  static constexpr const char* kHideEndEvent = "OnHideAnimationEnd";

  static void Reflect(engine::TypeBuilder<ConfirmPopupScreen>& t) {
    t.Method(kHideEndEvent, &ConfirmPopupScreen::OnHideAnimationEnd);
    t.Method("Confirm", &ConfirmPopupScreen::Confirm);
    t.Method("Cancel", &ConfirmPopupScreen::Cancel);
    t.Method("CloseByButton", &ConfirmPopupScreen::CloseByButton);
  }

  // Runs the button's action (when it has one) and starts its hide animation; the end of that
  // animation closes the popup (at once without an animator). Presses while hiding are ignored.
  void Confirm() { Press(request_.confirm.second, confirmHideTrigger_); }
  void Cancel() { Press(request_.cancel.second, cancelHideTrigger_); }
  // The close button: notes the closed popup in the settings, then closes.
  void CloseByButton();
  // The hide animation's end event.
  void OnHideAnimationEnd();

  const ConfirmRequest& request() const { return request_; }
  engine::Button* confirmButton() const { return confirmButton_.get(); }
  bool hiding() const { return hiding_; }
  void set_parts(engine::TMP_Text* title, engine::TMP_Text* message, engine::Button* confirm, engine::Button* cancel,
                 engine::Button* close, engine::Animator* animator);

  void Serialize(engine::Archive& a) override;
  void OnDisable() override;

 protected:
  engine::GameObject* GetNavigationRoot() override { return gameObject(); }
  void OnPayload(const std::any& payload, const ServiceArgs& args) override;
  void OnShown() override;
  void OnHidden() override;
  void OnLifecycleHook() override;

 private:
  void Press(const std::function<void()>& action, const std::string& trigger);
  void ApplyRequest();
  void RemoveListeners();

  engine::Ref<engine::TMP_Text> title_;
  engine::Ref<engine::TMP_Text> message_;
  engine::Ref<engine::Button> confirmButton_;
  engine::Ref<engine::Button> cancelButton_;
  engine::Ref<engine::Button> closeButton_;
  engine::Ref<engine::Animator> animator_;
  std::string confirmHideTrigger_ = "HideConfirm";
  std::string cancelHideTrigger_ = "HideCancel";
  ConfirmRequest request_;
  bool hiding_ = false;
  int listenerIds_[3] = {0, 0, 0};
};

// The pausing popup's payload: called when the popup is hidden.
using PopupHiddenCallback = std::function<void()>;

class PausingPopupScreen : public UiScreen {
 public:
  static void Reflect(engine::TypeBuilder<PausingPopupScreen>& t) { t.Method("Close", &PausingPopupScreen::Close); }

  // Raises Closed, then lets game time run again, whatever it was set to meanwhile.
  void Close();
  bool hasOnHidden() const { return static_cast<bool>(onHidden_); }

 protected:
  engine::GameObject* GetNavigationRoot() override { return gameObject(); }
  void OnPayload(const std::any& payload, const ServiceArgs& args) override;
  void OnShown() override;
  void OnHidden() override;

 private:
  PopupHiddenCallback onHidden_;
};

// The answer popup's payload: called once per opening with true for yes.
using PopupAnswerCallback = std::function<void(bool)>;

class AnswerPopupScreen : public UiScreen {
 public:
  static void Reflect(engine::TypeBuilder<AnswerPopupScreen>& t) {
    t.Method("AnswerYes", &AnswerPopupScreen::AnswerYes);
    t.Method("AnswerNo", &AnswerPopupScreen::AnswerNo);
  }

  // The first answer after an opening reaches the callback and closes; later ones are ignored.
  void Answer(bool yes);
  void AnswerYes() { Answer(true); }
  void AnswerNo() { Answer(false); }
  void set_buttons(engine::Button* yes, engine::Button* no);

  void Serialize(engine::Archive& a) override;
  void OnDisable() override;

 protected:
  engine::GameObject* GetNavigationRoot() override { return gameObject(); }
  void OnPayload(const std::any& payload, const ServiceArgs& args) override;
  void OnShown() override;
  void OnLifecycleHook() override;

 private:
  void RemoveListeners();

  engine::Ref<engine::Button> yes_;
  engine::Ref<engine::Button> no_;
  PopupAnswerCallback answer_;
  bool answered_ = false;
  int yesId_ = 0;
  int noId_ = 0;
};

}  // namespace game
