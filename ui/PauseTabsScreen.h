/*
 * Declares the tabbed menu, its tab buttons and a simpler screen with one closing button. The
 * tabbed screen owns the index and tells each button whether it is selected; the buttons never
 * change the index themselves. Screen hooks such as OnShown drive both screens, while the menu's
 * public actions can also be reached by registered name.
 */
#pragma once
// The three-tab in-game menu: game time and the level's analytics session pause while it is up;
// closing resumes both; quitting lets time run, then loads the main menu. Tab steps wrap once.
#include <array>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/ui/EventSystem.h"
#include "ui/UiScreen.h"

namespace engine {
class Button;
class Image;
class Sprite;
class TMP_Text;
}  // namespace engine

namespace game {

class TabButton : public engine::MonoBehaviour, public engine::IPointerEnterHandler, public engine::IPointerExitHandler {
 public:
  // 8-bit channels, as the palette is written.
  static engine::Color NormalColor() { return engine::Color(200 / 255.f, 200 / 255.f, 200 / 255.f, 1.f); }
  // Serves both hover and selection; the channels come to about 1.0, 0.84 and 0.4.
  static engine::Color HighlightedColor() { return engine::Color(255 / 255.f, 214 / 255.f, 102 / 255.f, 1.f); }

  void SetSelected(bool on);
  bool selected() const { return selected_; }
  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;

  void Serialize(engine::Archive& a) override;
  void Awake() override;

 private:
  engine::Ref<engine::Image> image_;
  engine::Ref<engine::TMP_Text> text_;
  // Filled in Awake from the image itself, unlike the selected sprite, which comes from the
  // archive.
  engine::Ref<engine::Sprite> normalSprite_;
  engine::Ref<engine::Sprite> selectedSprite_;
  bool selected_ = false;
};

class PauseTabsScreen : public UiScreen {
 public:
  static constexpr int kTabCount = 3;

  // The names are plain strings, so renaming a method does not rename its entry. StepTab and
  // SelectTab take an argument and are reached through the wrappers without one.
  static void Reflect(engine::TypeBuilder<PauseTabsScreen>& t) {
    t.Method("Close", &PauseTabsScreen::Close);
    t.Method("Quit", &PauseTabsScreen::Quit);
    t.Method("NextTab", &PauseTabsScreen::NextTab);
    t.Method("PreviousTab", &PauseTabsScreen::PreviousTab);
    t.Method("SelectTab0", &PauseTabsScreen::SelectTab0);
    t.Method("SelectTab1", &PauseTabsScreen::SelectTab1);
    t.Method("SelectTab2", &PauseTabsScreen::SelectTab2);
  }

  void Close();
  void Quit();
  void NextTab() { StepTab(1); }
  void PreviousTab() { StepTab(-1); }
  void StepTab(int delta);
  void SelectTab0() { SelectTab(0); }
  void SelectTab1() { SelectTab(1); }
  void SelectTab2() { SelectTab(2); }
  void SelectTab(int index);
  // Switches one page and its tab's look without moving the index, so the next Apply overrides it.
  void SetPage(int index, bool on);

  int tabIndex() const { return tabIndex_; }
  int tabCount() const { return tabCount_; }
  void set_parts(std::array<engine::GameObject*, 3> pages, std::array<TabButton*, 3> tabs);

  void Serialize(engine::Archive& a) override;

 protected:
  engine::GameObject* GetNavigationRoot() override { return gameObject(); }
  void OnShown() override;

 private:
  void Apply();

  // Must not exceed 3, the size of the arrays below, because the index checks compare against this
  // count.
  int tabCount_ = kTabCount;
  int tabIndex_ = 0;
  std::array<engine::Ref<engine::GameObject>, 3> pages_;
  std::array<engine::Ref<TabButton>, 3> tabs_;
  // Defaults in tab order; Serialize passes them to the archive as event0 to event2, so stored
  // data can replace them.
  std::array<std::string, 3> eventNames_ = {"PauseTab_Quests", "PauseTab_Inventory", "PauseTab_Settings"};
};

// A plain screen closed by its one button.
class CloseButtonScreen : public UiScreen {
 public:
  engine::Button* button() const { return button_.get(); }
  void set_button(engine::Button* b);
  void Serialize(engine::Archive& a) override;

 protected:
  engine::GameObject* GetNavigationRoot() override { return gameObject(); }
  void OnAwake() override;
  void OnShown() override;
  void OnDestroyed() override;

 private:
  engine::Ref<engine::Button> button_;
  // The id needed to remove the click listener; 0 means none is attached.
  int listener_ = 0;
};

}  // namespace game
