#pragma once
// A three-button menu with an information overlay, two animator triggers and a way back to the main
// menu. The first button opens the overlay, the second fires the show trigger, the third returns to
// the main menu (game time back to 1, the level's message boxes released).
#include "engine/animation/Animator.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Controls.h"

namespace game {

class InfoOverlayMenu : public engine::MonoBehaviour {
 public:
  static constexpr const char* kTriggerAName = "Show";  // the in-game message view's show trigger
  static constexpr const char* kTriggerBName = "OverlayClosed";
  static constexpr int kMainMenuScene = 1;

  InfoOverlayMenu();

  void OnEnable() override;
  void OnDisable() override;

  void OpenOverlay();
  void CloseOverlay();
  void PlayTriggerA();
  void ReturnToMainMenu();
  void SelectDefault();
  void SetButtonsActive(bool active);

  void set_buttons(engine::Button* first, engine::Button* second, engine::Button* third);
  void set_animator(engine::Animator* a) { animator_ = a; }
  void set_overlay(engine::GameObject* go) { overlay_ = go; }
  int triggerA() const { return triggerA_; }
  int triggerB() const { return triggerB_; }

  void Serialize(engine::Archive& a) override;

 private:
  void Fire(int trigger);
  void RemoveHandlers();

  int triggerA_;
  int triggerB_;
  engine::Ref<engine::Button> firstButton_;
  engine::Ref<engine::Button> thirdButton_;
  engine::Ref<engine::Button> secondButton_;
  engine::Ref<engine::Animator> animator_;
  engine::Ref<engine::GameObject> overlay_;
  int handlers_[3] = {0, 0, 0};
};

}  // namespace game
