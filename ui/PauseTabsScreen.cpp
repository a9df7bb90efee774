/*
 * Keeps three pages and their tab buttons in step through one index: StepTab and SelectTab change
 * it, then Apply switches the pages and reports the shown tab's event. Showing the menu stops game
 * time and the analytics session, and both ways out, Close and Quit, must undo the two together. A
 * tab button only carries a look, with hover giving way to selection.
 */
#include "ui/PauseTabsScreen.h"

#include "core/PlatformContext.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextMeshPro.h"
#include "persistence/AnalyticsService.h"
#include "ui/ScreenServices.h"

namespace game {

// ---- TabButton ----

void TabButton::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("selectedSprite", selectedSprite_);
}

// The sprite the image holds now becomes the unselected look, so it has to be read before
// SetSelected first swaps it.
void TabButton::Awake() {
  image_ = gameObject()->GetComponent<engine::Image>();
  text_ = gameObject()->GetComponentInChildren<engine::TMP_Text>(true);
  if (image_) normalSprite_ = image_->sprite();
}

void TabButton::SetSelected(bool on) {
  selected_ = on;
  if (engine::Image* image = image_.get()) image->set_sprite(on ? selectedSprite_.get() : normalSprite_.get());
  if (engine::TMP_Text* text = text_.get()) text->set_color(on ? HighlightedColor() : NormalColor());
}

void TabButton::OnPointerEnter(engine::PointerEventData&) {
  // A selected tab keeps its highlight when the pointer leaves; hovering recolours only the text
  // of the others.
  if (!selected_)
    if (engine::TMP_Text* text = text_.get()) text->set_color(HighlightedColor());
}

void TabButton::OnPointerExit(engine::PointerEventData&) {
  if (!selected_)
    if (engine::TMP_Text* text = text_.get()) text->set_color(NormalColor());
}

// ---- PauseTabsScreen ----

void PauseTabsScreen::set_parts(std::array<engine::GameObject*, 3> pages, std::array<TabButton*, 3> tabs) {
  for (size_t i = 0; i < 3; ++i) {
    pages_[i] = pages[i];
    tabs_[i] = tabs[i];
  }
}

void PauseTabsScreen::Serialize(engine::Archive& a) {
  UiScreen::Serialize(a);
  a("page0", pages_[0]);
  a("page1", pages_[1]);
  a("page2", pages_[2]);
  a("tab0", tabs_[0]);
  a("tab1", tabs_[1]);
  a("tab2", tabs_[2]);
  a("event0", eventNames_[0]);
  a("event1", eventNames_[1]);
  a("event2", eventNames_[2]);
}

void PauseTabsScreen::OnShown() {
  UiScreen::OnShown();
  // The index survives hiding, so the menu reopens on the last tab and tracks that tab's event
  // again.
  Apply();
  engine::Time::set_timeScale(0.f);
  engine::Debug::Log("ui: the pause menu is up; time stops");
  AnalyticsService::PauseSession();
  if (!PlatformContext::Instance().IsPortrait())
    if (TabButton* tab = tabs_[static_cast<size_t>(tabIndex_)].get()) screens::Select(tab->gameObject());
}

void PauseTabsScreen::Close() {
  RaiseClosed();
  engine::Time::set_timeScale(1.f);
  engine::Debug::Log("ui: the pause menu closed; time runs again");
  AnalyticsService::ResumeSession();
}

void PauseTabsScreen::Quit() {
  // The time scale is global and would stay 0 in the next scene, so it is restored before the load
  // is requested.
  engine::Time::set_timeScale(1.f);
  AnalyticsService::ResumeSession();
  if (SceneNavigationService* nav = screens::Navigation()) nav->LoadScene(1);
}

void PauseTabsScreen::StepTab(int delta) {
  // One wrap at most: past the last tab is the first, before the first is the last.
  const long long next = static_cast<long long>(tabIndex_) + delta;
  // With three tabs, a step of 1 from 2 gives 3 and lands on 0, and -1 from 0 lands on 2. A larger
  // step is not taken modulo: 5 from 1 also lands on 0. The 64-bit sum cannot overflow.
  if (next > tabCount_ - 1) tabIndex_ = 0;
  else if (next < 0) tabIndex_ = tabCount_ - 1;
  else tabIndex_ = static_cast<int>(next);
  Apply();
}

void PauseTabsScreen::SelectTab(int index) {
  // A bad index leaves the current tab alone and tracks no event.
  if (index < 0 || index >= tabCount_) return;
  tabIndex_ = index;
  Apply();
}

void PauseTabsScreen::SetPage(int index, bool on) {
  if (index < 0 || index >= tabCount_) return;
  screens::SetActive(pages_[static_cast<size_t>(index)].get(), on);
  if (TabButton* tab = tabs_[static_cast<size_t>(index)].get()) tab->SetSelected(on);
}

void PauseTabsScreen::Apply() {
  for (int i = 0; i < tabCount_; ++i) SetPage(i, i == tabIndex_);
  AnalyticsService::TrackDesignEvent(eventNames_[static_cast<size_t>(tabIndex_)]);
}

// ---- CloseButtonScreen ----

void CloseButtonScreen::set_button(engine::Button* b) {
  // The old button must lose its listener before the reference is replaced, or it would go on
  // closing this screen.
  if (engine::Button* old = button_.get(); old && listener_) old->onClick().RemoveListener(listener_);
  button_ = b;
  listener_ = b ? b->onClick().AddListener([this] { RaiseClosed(); }) : 0;
}

void CloseButtonScreen::Serialize(engine::Archive& a) {
  UiScreen::Serialize(a);
  a("button", button_);
}

void CloseButtonScreen::OnAwake() {
  if (engine::Button* b = button_.get()) listener_ = b->onClick().AddListener([this] { RaiseClosed(); });
  OnHidden();
}

void CloseButtonScreen::OnShown() {
  UiScreen::OnShown();
  if (engine::Button* b = button_.get()) screens::Select(b->gameObject());
}

void CloseButtonScreen::OnDestroyed() {
  // The listener captures this screen, so it must not stay on a button that outlives it.
  if (engine::Button* b = button_.get(); b && listener_) b->onClick().RemoveListener(listener_);
  listener_ = 0;
}

}  // namespace game
