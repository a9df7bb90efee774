#pragma once
// The loading scene's screen: the title and description of the level being loaded, a ready prompt
// once the background load waits for activation, and the player's continue that lets it through.
// The options panel (4) opens over it; when it closes the selection returns to the options button
// and the screen takes the menu input back 100 ms later.
#include <string>

#include "core/HubEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"
#include "ui/UiScreen.h"

namespace engine {
class Button;
class Component;
class TMP_Text;
}  // namespace engine

namespace game {

class LoadingScreen : public UiScreen {
 public:
  static constexpr const char* kStatusKey = "loading_ready";
  static constexpr const char* kTitleKeyFormat = "level_title_{0}";
  static constexpr const char* kDescriptionKeyFormat = "level_description_{0}";
  static constexpr int kOptionsReturnMs = 100;

  static void Reflect(engine::TypeBuilder<LoadingScreen>& t) {
    t.Method("Continue", &LoadingScreen::Continue);
    t.Method("OpenOptions", &LoadingScreen::OpenOptions);
  }

  void OnSceneReady();
  void Continue();
  void OpenOptions();
  engine::Task<> OnOptionsClosedAsync();
  void FillLevelTexts();
  void SetLevel(int level);
  static void Select(engine::Component* component);

  bool ready() const { return ready_; }
  engine::GameObject* readyPrompt() const { return readyPrompt_.get(); }
  engine::Button* continueButton() const { return continueButton_.get(); }
  engine::Button* optionsButton() const { return optionsButton_.get(); }
  engine::TMP_Text* levelTitleText() const { return levelTitleText_.get(); }
  engine::TMP_Text* levelDescriptionText() const { return levelDescriptionText_.get(); }
  engine::TMP_Text* statusText() const { return statusText_.get(); }

  void Serialize(engine::Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  engine::GameObject* GetNavigationRoot() override { return gameObject(); }
  void OnStartHook() override;
  void OnDestroyed() override;

 private:
  void Subscribe();
  void Unsubscribe();

  engine::Ref<engine::TMP_Text> statusText_;
  engine::Ref<engine::TMP_Text> levelTitleText_;
  engine::Ref<engine::TMP_Text> levelDescriptionText_;
  engine::Ref<engine::Button> continueButton_;
  engine::Ref<engine::Button> optionsButton_;
  engine::Ref<engine::GameObject> readyPrompt_;
  engine::Ref<engine::GameObject> loadingIndicator_;
  HubSubscription ready_sub_;
  bool ready_ = false;
  int continueListener_ = 0;
  int optionsListener_ = 0;
};

// Continues a referenced loading screen, as its own continue button does.
class PanelSwitchButton : public engine::MonoBehaviour {
 public:
  void OnClick();
  void set_loadingScreen(LoadingScreen* s) { loadingScreen_ = s; }
  void Serialize(engine::Archive& a) override;

 private:
  engine::Ref<LoadingScreen> loadingScreen_;
};

}  // namespace game
