#pragma once
// The minigame window (panel 14): the world paused, a three-page introduction the first time ever, a
// ready page, the decoding game, then the decoded message and the reward or a failure page, and one
// result code for the message box that opened it (0 decoded, 1 failed, 2 left, 3 failed on a
// required kind).
#include <functional>
#include <optional>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/TextMeshPro.h"
#include "match3/Match3Game.h"
#include "match3/Match3RoundSettings.h"
#include "ui/PanelWidgets.h"
#include "ui/UiScreen.h"

namespace game {

struct Match3ScreenRequest {
  std::function<void(int)> callback;
  std::optional<Match3RoundSettings> puzzle;
};

// The reward line: a translated format with the amount.
class Match3Counter : public engine::MonoBehaviour {
 public:
  static constexpr const char* kFormatKey = "match3_reward";
  void Show(int amount);
  void set_text(engine::TMP_Text* t) { text_ = t; }
  engine::TMP_Text* text() const { return text_.get(); }
  void Serialize(engine::Archive& a) override;

 private:
  engine::Task<> ShowAsync(int amount);
  engine::Ref<engine::TMP_Text> text_;
};

class Match3TextHolder : public engine::MonoBehaviour {
 public:
  void SetText(const std::string& s) {
    if (engine::TMP_Text* t = text_.get()) t->set_text(s);
  }
  void set_text(engine::TMP_Text* t) { text_ = t; }
  engine::TMP_Text* text() const { return text_.get(); }
  void Serialize(engine::Archive& a) override;

 private:
  engine::Ref<engine::TMP_Text> text_;
};

// Takes the navigation focus, except in the portrait layout.
class Match3FocusTarget : public engine::MonoBehaviour {
 public:
  static void Reflect(engine::TypeBuilder<Match3FocusTarget>& t) { t.Method("TakeFocus", &Match3FocusTarget::TakeFocus); }
  void TakeFocus();
};

class Match3Screen : public UiScreen {
 public:
  enum Page { Idle = 0, Intro = 1, Ready = 2, Playing = 3, Reward = 4, FailedA = 5, FailedB = 6, Message = 7 };
  enum Code { Decoded = 0, Failed = 1, Left = 2, FailedRequired = 3 };
  static constexpr const char* kCloseClip = "Match3ScreenClose";
  static constexpr const char* kFinishEvent = "FinishClose";

  static void Reflect(engine::TypeBuilder<Match3Screen>& t) {
    t.Method("Proceed", &Match3Screen::Proceed);
    t.Method("StartGame", &Match3Screen::StartGame);
    t.Method("Back", &Match3Screen::Back);
    t.Method("Cancel", &Match3Screen::Cancel);
    t.Method(kFinishEvent, &Match3Screen::FinishClose);
    t.Method("PauseWorld", &Match3Screen::PauseWorldHook);
    t.Method("SayLine18", &Match3Screen::SayLine18);
  }

  static void PauseWorld();

  void StartGame();
  void Proceed();
  void CloseWithReward();
  void CloseFailed();
  void CloseFailedRequired();
  void Cancel();
  void Back() { Cancel(); }
  // Once per close: back to idle, the closing lines, Closed, the modal screen gone.
  void FinishClose();
  void SayClosingLines();
  void SayLine18();
  void RaiseQuestChannel();

  void SetState(int state);
  void ShowReward();
  void ShowFailedA() { SetState(FailedA); }
  void ShowFailedB() { SetState(FailedB); }
  void ShowMessage();
  void ShowMessageText();
  void GiveReward();
  void ReportDecoded() { Report(Decoded); }
  void ResetState() { SetState(Idle); }
  void Refresh();

  int state() const { return state_; }
  bool introSeen() const { return introSeen_; }
  bool closing() const { return closing_; }
  const std::optional<Match3RoundSettings>& puzzle() const { return puzzle_; }
  Match3Game* game() const { return game_.get(); }

  struct Parts {
    PanelActivator* intro = nullptr;
    Match3Game* game = nullptr;
    Match3Counter* counter = nullptr;
    Match3TextHolder* messageText = nullptr;
    engine::GameObject* readyPage = nullptr;
    engine::GameObject* failPageA = nullptr;
    engine::GameObject* failPageB = nullptr;
    engine::Animation* presentation = nullptr;
    engine::GameObject* root = nullptr;
  };
  void set_parts(const Parts& parts);
  void Serialize(engine::Archive& a) override;

 protected:
  engine::GameObject* GetNavigationRoot() override { return gameObject(); }
  void OnPayload(const std::any& payload, const ServiceArgs& args) override;
  void OnShown() override;
  void OnStartHook() override;
  void OnDestroyed() override;

 private:
  void PauseWorldHook() { PauseWorld(); }
  void EnsureSetUp();
  void Unsubscribe();
  void LoadIntroFlag();
  void OnIntroFinished();
  void OnGameFinished(int result);
  void Report(int code);
  // Game time back to 1 and the close clip (FinishClose at its end, at once without one).
  void BeginClose();

  engine::Ref<PanelActivator> intro_;
  engine::Ref<Match3Game> game_;
  engine::Ref<Match3Counter> counter_;
  engine::Ref<Match3TextHolder> messageText_;
  engine::Ref<engine::GameObject> readyPage_;
  engine::Ref<engine::GameObject> failPageA_;
  engine::Ref<engine::GameObject> failPageB_;
  engine::Ref<engine::Animation> presentation_;
  engine::Ref<engine::GameObject> root_;
  int state_ = Idle;
  bool introSeen_ = false;
  bool introLoaded_ = false;
  bool setUp_ = false;
  bool closing_ = false;
  std::optional<Match3RoundSettings> puzzle_;
  std::function<void(int)> callback_;
  int introHandler_ = 0;
  int gameHandler_ = 0;
};

}  // namespace game
