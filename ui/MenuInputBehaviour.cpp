/*
 * Keeps a menu input handler bound while the component is enabled. Start makes the first binding
 * and OnEnable the later ones, both through a coroutine that waits for the input holder; disabling
 * or destroying releases the handler.
 */
#include "ui/MenuInputBehaviour.h"

#include "input_camera/InputActionsHolder.h"

namespace game {

void MenuInputBehaviour::Start() {
  OnStartHook();
  engine::Forget(BindAsync(engine::Ref<MenuInputBehaviour>(this)));
  started_ = true;  // without waiting for the binding
}

void MenuInputBehaviour::OnEnable() {
  // Before Start has run, Start itself does the binding, so binding here too would do it twice.
  if (!started_) return;
  engine::Forget(BindAsync(engine::Ref<MenuInputBehaviour>(this)));
  OnEnableHook();
}

void MenuInputBehaviour::OnDisable() { Release(); }

engine::Task<> MenuInputBehaviour::BindAsync(engine::Ref<MenuInputBehaviour> self) {
  if (!self->GetNavigationRoot()) co_return;
  InputActionsHolder* holder = co_await InputActionsHolder::GetInstanceAsync(self->destroyCancellationToken());
  // The component may have been destroyed or disabled during the wait, so it is looked up again.
  MenuInputBehaviour* b = self.get();
  if (!b || !holder || !b->isActiveAndEnabled()) co_return;  // released meanwhile
  if (!b->inputHandler_) b->inputHandler_ = std::make_unique<MenuInputHandler>();
  b->inputHandler_->Bind(holder->PlayerInput(), b);
  b->inputHandler_->Activate(holder->PlayerInput());
}

void MenuInputBehaviour::Release() {
  if (inputHandler_) {
    inputHandler_->Deactivate();
    inputHandler_.reset();
  }
  OnReleaseHook();
}

}  // namespace game
