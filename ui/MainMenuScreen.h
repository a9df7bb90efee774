#pragma once
// The main menu: continue (offered while a save can be continued), new game (asking first when it
// would replace such a save), three sub-menus, and the quit question. A new game keeps the
// settings, the analytics consent and the version key; every other stored key goes.
#include <array>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"
#include "story/SaveKey.h"
#include "ui/ConfirmRequest.h"
#include "ui/UiScreen.h"

namespace engine {
class Button;
}

namespace game {

class MainMenuScreen : public UiScreen {
 public:
  static constexpr int kLastContinuableLevel = 38;
  static constexpr int kLevelSelectScene = 2;
  static constexpr std::array<SaveKey, 3> kKeptKeys = {SaveKey::UserSettings, SaveKey::AnalyticsConsent,
                                                       SaveKey::AppVersion};
  static constexpr const char* kNewGameTitleKey = "menu_new_game_title";
  static constexpr const char* kNewGameMessageKey = "menu_new_game_message";
  static constexpr const char* kConfirmKey = "menu_confirm_yes";
  static constexpr const char* kCancelKey = "menu_confirm_no";
  // The quit question's texts are the screen's own (not translated).
  static constexpr const char* kQuitTitle = "Quit";
  static constexpr const char* kQuitMessage = "Leave the game?";

  static void Reflect(engine::TypeBuilder<MainMenuScreen>& t) {
    t.Method("Continue", &MainMenuScreen::Continue);
    t.Method("NewGame", &MainMenuScreen::NewGame);
  }

  // A score other than 0 and a current level up to 38.
  static bool HasContinuableSave();
  static void StartNewGame();
  static void ConfirmedNewGame();
  static void QuitGame();
  static void ResetProgress();

  void Continue();
  void NewGame();
  void AskQuit();
  void RefreshButtons();
  void SelectDefault();

  // Continue, new game, leaderboard, the hidden reset, sub-menus 18 and 21, quit.
  void set_buttons(engine::Button* cont, engine::Button* newGame, engine::Button* leaderboard, engine::Button* hidden,
                   engine::Button* subMenuA, engine::Button* subMenuC, engine::Button* quit) {
    RemoveListeners();
    buttons_ = {cont, newGame, leaderboard, hidden, subMenuA, subMenuC, quit};
    if (isActiveAndEnabled()) AddListeners();
  }
  engine::Button* continueButton() const { return buttons_[0].get(); }
  engine::Button* newGameButton() const { return buttons_[1].get(); }
  engine::Button* leaderboardButton() const { return buttons_[2].get(); }
  const ConfirmRequest& request() const { return request_; }

  void Serialize(engine::Archive& a) override;

 protected:
  engine::GameObject* GetNavigationRoot() override { return gameObject(); }
  void OnShown() override;
  void OnStartHook() override;
  void OnDestroyed() override { RemoveListeners(); }

 private:
  // The progress hub answers only after its start-up: the buttons follow once it does.
  engine::Task<> RefreshWhenProgressReadyAsync();
  void AddListeners();
  void RemoveListeners();
  void Ask(std::string title, std::string message, ConfirmRequest::Button confirm, ConfirmRequest::Button cancel);

  // Continue, new game (the alternative default), leaderboard, the hidden one (the progress reset),
  // sub-menus 18 and 21, the quit question.
  std::array<engine::Ref<engine::Button>, 7> buttons_;
  std::array<int, 7> listeners_{};
  ConfirmRequest request_;
};

}  // namespace game
