#pragma once
// A main-menu sub-menu that closes itself when the sub-menu is armed: it plays the closing cue,
// closes, starts the analytics start-up (which asks for consent when no answer is stored), opens
// panel 9 and confirms the sub-menu.
#include "core/HubEvent.h"
#include "engine/core/Ref.h"
#include "ui/UiScreen.h"

namespace engine {
class Button;
}

namespace game {

class SubMenuScreen : public UiScreen {
 public:
  bool closeRequested() const { return closeRequested_; }
  void RequestClose() { closeRequested_ = true; }
  void Update() override;
  void Serialize(engine::Archive& a) override;

 protected:
  engine::GameObject* GetNavigationRoot() override { return gameObject(); }
  void OnAwake() override;
  void OnShown() override;
  void OnDestroyed() override;

 private:
  bool closeRequested_ = false;
  HubSubscription armed_;
  engine::Ref<engine::Button> backButton_;
  int backListener_ = 0;
};

// Three button parts placed in scenes and prefabs.
class OpenPanelButton : public engine::MonoBehaviour {
 public:
  static constexpr int kPanel = 12;
  void OnClick();
  void OnEnable() override;
  void OnDisable() override;

 private:
  int listener_ = 0;
};

class ReturnToMenuButton : public engine::MonoBehaviour {
 public:
  void OnClick();
  void OnEnable() override;
  void OnDisable() override;

 private:
  int listener_ = 0;
};

class ServiceModeButton : public engine::MonoBehaviour {
 public:
  // 1: the closing cue; 2: the feedback cue 4; any other: the second menu cue.
  void OnClick();
  static void PlayFirstMenuCue();
  int mode() const { return mode_; }
  void set_mode(int m) { mode_ = m; }
  void Serialize(engine::Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int mode_ = 0;
  int listener_ = 0;
};

}  // namespace game
