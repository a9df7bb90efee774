#pragma once
// Small screens of the menus: a menu with an external link and a way back to the main menu, a
// two-button screen, a panel with two animated choices, a button highlight that pointer and gamepad
// selection share, and an image slot.
#include <functional>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/math/Color.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextMeshPro.h"
#include "ui/MenuInputBehaviour.h"
#include "ui/UiPanel.h"
#include "ui/UiScreen.h"

namespace game {

// Title and body translated at start, the selection on the back button; back loads the main menu,
// the link button opens the configured page.
class ExternalLinkMenu : public MenuInputBehaviour {
 public:
  static constexpr const char* kTitleKey = "external_link_title";
  static constexpr const char* kBodyKey = "external_link_body";
  static constexpr const char* kAddress = "https://quillstone.example/more-games";
  static constexpr int kMainMenuScene = 1;

  void set_parts(engine::TMP_Text* title, engine::TMP_Text* body, engine::Button* back, engine::Button* link);
  void Serialize(engine::Archive& a) override;

 protected:
  engine::GameObject* GetNavigationRoot() override { return gameObject(); }
  void OnStartHook() override;
  void OnReleaseHook() override { RemoveHandlers(); }

 private:
  engine::Task<> TranslateAsync();
  void RemoveHandlers();

  engine::Ref<engine::TMP_Text> titleText_;
  engine::Ref<engine::TMP_Text> bodyText_;
  engine::Ref<engine::Button> backButton_;
  engine::Ref<engine::Button> linkButton_;
  int backListener_ = 0;
  int linkListener_ = 0;
};

// Pointer entry on an interactable selectable selects it; selection shows the selected colour,
// deselection the normal one, so pointer and gamepad show one highlight.
class SelectableHighlight : public engine::MonoBehaviour,
                            public engine::IPointerEnterHandler,
                            public engine::ISelectHandler,
                            public engine::IDeselectHandler {
 public:
  engine::Color selectedColor = engine::Color::white();
  engine::Color normalColor = engine::Color::white();

  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnSelect(engine::BaseEventData& eventData) override;
  void OnDeselect(engine::BaseEventData& eventData) override;

  void set_graphic(engine::Graphic* g) { graphic_ = g; }
  void set_selectable(engine::Selectable* s) { selectable_ = s; }
  void Serialize(engine::Archive& a) override;

 private:
  engine::Ref<engine::Graphic> graphic_;
  engine::Ref<engine::Selectable> selectable_;
};

// A screen of two buttons: shown with the primary selected. The primary runs its action (when one is
// set) and closes; the secondary closes. The handlers are added at enable and removed at disable.
class TwoButtonScreen : public UiScreen {
 public:
  static void Reflect(engine::TypeBuilder<TwoButtonScreen>& t) {
    t.Method("Close", &TwoButtonScreen::Close);
    t.Method("SelectPrimary", &TwoButtonScreen::SelectPrimary);
  }

  void SelectPrimary();
  void Close() { RaiseClosed(); }

  void set_buttons(engine::Button* primary, engine::Button* secondary);
  void set_onPrimary(std::function<void()> action) { onPrimary_ = std::move(action); }
  void Serialize(engine::Archive& a) override;
  void OnDisable() override { RemoveHandlers(); }

 protected:
  engine::GameObject* GetNavigationRoot() override { return gameObject(); }
  void OnShown() override;
  void OnLifecycleHook() override;

 private:
  void RemoveHandlers();

  engine::Ref<engine::Button> primaryButton_;
  engine::Ref<engine::Button> secondaryButton_;
  std::function<void()> onPrimary_;
  int primaryListener_ = 0;
  int secondaryListener_ = 0;
};

// Two choices, each running its callback (when set) and then the panel's choice animation.
class AnimatedChoicePanel : public UiPanel {
 public:
  static constexpr const char* kChoiceTriggerName = "Choose";

  static void Reflect(engine::TypeBuilder<AnimatedChoicePanel>& t) {
    t.Method("ChooseFirst", &AnimatedChoicePanel::ChooseFirst);
    t.Method("ChooseSecond", &AnimatedChoicePanel::ChooseSecond);
    t.Method("Close", &AnimatedChoicePanel::Close);
  }

  AnimatedChoicePanel() : choiceTrigger_(engine::Animator::StringToHash(kChoiceTriggerName)) {}

  void ChooseFirst();
  void ChooseSecond();
  void Close() { RaiseClosed(); }

  int choiceTrigger() const { return choiceTrigger_; }
  void set_animator(engine::Animator* a) { animator_ = a; }
  void set_onFirstChoice(std::function<void()> f) { onFirstChoice_ = std::move(f); }
  void set_onSecondChoice(std::function<void()> f) { onSecondChoice_ = std::move(f); }
  void Serialize(engine::Archive& a) override;

 private:
  void Choose(const std::function<void()>& callback);

  int choiceTrigger_;
  engine::Ref<engine::Animator> animator_;
  std::function<void()> onFirstChoice_;
  std::function<void()> onSecondChoice_;
};

class SpriteSlot : public engine::MonoBehaviour {
 public:
  void Clear() { SetSprite(nullptr); }
  void SetSprite(engine::Sprite* sprite) {
    if (engine::Image* i = image_.get()) i->set_sprite(sprite);
  }
  void set_image(engine::Image* i) { image_ = i; }
  void Serialize(engine::Archive& a) override;

 private:
  engine::Ref<engine::Image> image_;
};

}  // namespace game
