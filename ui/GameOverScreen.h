#pragma once
// Panel 3: the defeat screen, and the level's title card. A payload that is one of the level-failed
// reasons runs the defeat sequence (progression event, buttons by play mode, texts filled
// asynchronously, the message boxes released). Any other text is the level title: shown alone for
// 2 s, with no buttons, menu input, analytics or release; a failure arriving meanwhile replaces it.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"
#include "ui/UiScreen.h"

namespace engine {
class Button;
class TMP_Text;
}  // namespace engine

namespace game {

class GameOverScreen : public UiScreen {
 public:
  static constexpr float kTitleSeconds = 2.0f;
  static constexpr const char* kTitleKey = "game_over_title";
  static constexpr const char* kModeOneKey = "game_over_mode_1";
  static constexpr const char* kOtherModeKey = "game_over_mode_0";
  static constexpr const char* kResultFormat = "{0} - {1}";

  static void Reflect(engine::TypeBuilder<GameOverScreen>& t) {
    t.Method("Retry", &GameOverScreen::Retry);
    t.Method("ReturnToMenu", &GameOverScreen::ReturnToMenu);
    t.Method("EndTitleCard", &GameOverScreen::EndTitleCard);
  }

  // Button actions: the same level again through the loading scene; the main menu directly.
  void Retry();
  void ReturnToMenu();
  void ApplyRetryVisibility();
  engine::Task<std::string> BuildResultTextAsync();
  // The title card's end: the panel closes.
  void EndTitleCard();

  static bool IsFailureReason(const std::string& text);
  bool showingTitle() const { return titleCard_; }
  const std::string& payloadText() const { return payload_; }
  // Text fills started (each show of a failure starts one).
  int fillsStarted() const { return fills_; }

  void Serialize(engine::Archive& a) override;
  void OnDisable() override;

 protected:
  engine::GameObject* GetNavigationRoot() override { return gameObject(); }
  void OnPayload(const std::any& payload, const ServiceArgs& args) override;
  void OnShown() override;
  void OnHidden() override;

 private:
  struct Texts {
    engine::Ref<GameOverScreen> screen;
    std::string title;
    std::string result;
  };
  void ShowTitleCard();
  void ShowDefeat();
  engine::Task<> FillTextsAsync();
  static void ApplyTexts(const Texts& texts);

  engine::Ref<engine::TMP_Text> titleText_;
  engine::Ref<engine::TMP_Text> resultText_;
  engine::Ref<engine::TMP_Text> noteText_;
  engine::Ref<engine::Button> retryButton_;
  engine::Ref<engine::Button> menuButton_;
  engine::Ref<engine::GameObject> modeOnePanel_;
  std::string noteKey_ = "game_over_note";
  // The defeat screen's content, hidden under a title card, and the card's own text.
  engine::Ref<engine::GameObject> defeatRoot_;
  engine::Ref<engine::TMP_Text> titleCardText_;
  std::string payload_;
  bool titleCard_ = false;
  int fills_ = 0;
  int retryListener_ = 0;
  int menuListener_ = 0;
};

}  // namespace game
