#include "ui/UiScreen.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "input_camera/InputActionsHolder.h"

namespace game {

void UiScreen::OnShown() { BeginShow(); }

void UiScreen::OnHidden() { BeginHide(); }

void UiScreen::BeginShow() {
  showDone_ = false;
  isOpen_ = true;
  inputPrepared_ = false;
  engine::Forget(ShowAsync());
}

void UiScreen::BeginHide() {
  if (!isOpen_) return;
  isOpen_ = false;  // first: the routine runs up to its first wait inside Forget
  engine::Forget(HideAsync());
}

engine::Task<> UiScreen::ShowAsync() {
  const engine::CancellationToken token = destroyCancellationToken();
  co_await PrepareInputAsync(token);
  co_await ShowCoreAsync(token);
}

engine::Task<> UiScreen::PrepareInputAsync(engine::CancellationToken token) {
  if (inputHandler_) {
    inputPrepared_ = true;
    co_return;
  }
  if (!GetNavigationRoot()) {
    inputPrepared_ = true;  // the screen runs without menu input
    co_return;
  }
  co_await InputActionsHolder::GetInstanceAsync(token);
  token.ThrowIfCancellationRequested();
  // The handler builds its action set for this screen when it is bound.
  inputHandler_ = std::make_unique<MenuInputHandler>();
  inputPrepared_ = true;
}

engine::Task<> UiScreen::ShowCoreAsync(engine::CancellationToken token) {
  if (engine::CanvasGroup* group = canvasGroup()) group->set_interactable(true);
  InputActionsHolder* holder = co_await InputActionsHolder::GetInstanceAsync(token);
  token.ThrowIfCancellationRequested();
  if (inputHandler_ && holder) {
    inputHandler_->Bind(holder->PlayerInput(), this);
    inputHandler_->Activate(holder->PlayerInput());
  }
  if (Shown()) {
    Handler handler = Shown();
    handler(this);
  }
  showDone_ = true;
}

engine::Task<> UiScreen::HideAsync() {
  const engine::CancellationToken token = destroyCancellationToken();
  for (;;) {
    if (isOpen_) co_return;  // shown again meanwhile: the newer show owns the input
    if (inputPrepared_ && showDone_) {
      if (inputHandler_) inputHandler_->Deactivate();
      if (Hidden()) {
        Handler handler = Hidden();
        handler(this);
      }
      co_return;
    }
    co_await engine::Delay(kPollMilliseconds, token);
  }
}

}  // namespace game
