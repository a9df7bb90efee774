#pragma once
// Panel 2: the level is done. Each show reports the completion, plays the completion clip (the
// next-level controls wait for its end and never show after the last level), fills its texts
// asynchronously and releases the level's message boxes.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"
#include "ui/UiScreen.h"

namespace engine {
class Animation;
class Button;
class TMP_Text;
}  // namespace engine

namespace game {

class LevelCompleteScreen : public UiScreen {
 public:
  static constexpr int kLastLevel = 38;
  static constexpr int kLevelSelectScene = 2;
  // The completion clip's name, also the banner's translation key.
  static constexpr const char* kClipName = "level_complete_banner";
  static constexpr const char* kTitleKey = "level_complete_title";
  static constexpr const char* kSubtitleKey = "level_complete_subtitle";

  static void Reflect(engine::TypeBuilder<LevelCompleteScreen>& t) {
    t.Method("Next", &LevelCompleteScreen::Next);
    t.Method("ReturnToMenu", &LevelCompleteScreen::ReturnToMenu);
    t.Method("OnCompletionAnimationFinished", &LevelCompleteScreen::OnCompletionAnimationFinished);
  }

  // The next level through the loading scene; a level the build does not hold yet goes back to the
  // level select instead (warned), so the player is never left on a dead button.
  void Next();
  void ReturnToMenu();
  void OnCompletionAnimationFinished();
  void SelectNextButton();

  int fillsStarted() const { return fills_; }
  engine::Button* nextButton() const { return nextButton_.get(); }

  void Serialize(engine::Archive& a) override;
  void OnDisable() override;

 protected:
  engine::GameObject* GetNavigationRoot() override { return gameObject(); }
  void OnShown() override;
  void OnHidden() override;

 private:
  struct Texts {
    engine::Ref<LevelCompleteScreen> screen;
    std::string title;
    std::string chapter;
    std::string subtitle;
    std::string banner;
  };
  void StartCompletionAnimation();
  engine::Task<> FillTextsAsync();
  static void ApplyTexts(const Texts& texts);

  engine::Ref<engine::TMP_Text> chapterText_;
  engine::Ref<engine::TMP_Text> titleText_;
  engine::Ref<engine::TMP_Text> subtitleText_;
  engine::Ref<engine::TMP_Text> bannerText_;
  engine::Ref<engine::Animation> completionAnimation_;
  engine::Ref<engine::GameObject> nextButtonObject_;
  engine::Ref<engine::Button> nextButton_;
  engine::Ref<engine::Button> menuButton_;
  int fills_ = 0;
  int nextListener_ = 0;
  int menuListener_ = 0;
};

}  // namespace game
