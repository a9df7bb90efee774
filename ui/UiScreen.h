#pragma once
// Base of the screens and popups that take menu input. Showing starts a routine that prepares the
// screen's menu input handler (created on the first show, reused afterwards), binds it and then
// raises Shown; hiding starts a routine that waits until the show routine is done, releases the
// handler and raises Hidden. So Hidden always follows Shown, once per hide, even when the screen is
// hidden while it is still showing. Both routines end with the screen: a destroyed screen is never
// touched again.
#include <memory>

#include "engine/core/Task.h"
#include "input_camera/MenuInputHandler.h"
#include "ui/UiPanel.h"

namespace game {

class UiScreen : public UiPanel {
 public:
  static constexpr int kPollMilliseconds = 100;

  MenuInputHandler* inputHandler() const { return inputHandler_.get(); }
  bool inputPrepared() const { return inputPrepared_; }
  bool showDone() const { return showDone_; }
  bool isOpen() const { return isOpen_; }
  // Runs the hide hook directly (the screen's own way out when it is not hidden by the manager).
  void CallHiddenHook() { OnHidden(); }

 protected:
  // The object whose selectables the menu input navigates; null: the screen takes no menu input.
  virtual engine::GameObject* GetNavigationRoot() = 0;

  // Sets the show flags and starts ShowAsync; derived screens that add steps call it themselves.
  void OnShown() override;
  // Starts HideAsync when the screen is open, then marks it closed.
  void OnHidden() override;
  void BeginShow();
  void BeginHide();
  engine::Task<> ShowAsync();
  engine::Task<> HideAsync();

 private:
  engine::Task<> PrepareInputAsync(engine::CancellationToken token);
  engine::Task<> ShowCoreAsync(engine::CancellationToken token);

  std::unique_ptr<MenuInputHandler> inputHandler_;
  bool inputPrepared_ = false;
  bool showDone_ = false;
  bool isOpen_ = false;
};

}  // namespace game
