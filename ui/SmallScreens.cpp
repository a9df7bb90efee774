/*
 * Keeps each click listener's id in a field where 0 means none, and takes handlers off before
 * buttons are swapped or a hook adds them again, so one click runs its action once. Selection goes
 * through one helper to the shared InputActionsHolder, while clicks end in a scene load, a web
 * page, a callback or a raised close. Referenced parts are tested before use, so an unassigned one
 * drops only its own effect.
 */
#include "ui/SmallScreens.h"

#include "core/MainThreadDispatcher.h"
#include "core/SceneLoader.h"
#include "core/Singleton.h"
#include "engine/core/Application.h"
#include "engine/core/Archive.h"
#include "input_camera/InputActionsHolder.h"
#include "ui/TranslationStep.h"

namespace game {
namespace {

// With no object or no holder this does nothing, and the current selection stays.
void SelectThrough(engine::GameObject* object) {
  if (!object) return;
  if (InputActionsHolder* holder = InputActionsHolder::Instance()) holder->SelectObject(object);
}

// The id is zeroed even when the button is gone, so a repeated call does nothing and an old id
// can't be used on a button assigned later.
void RemoveListener(engine::Button* button, int& id) {
  if (id != 0 && button) button->onClick().RemoveListener(id);
  id = 0;
}

}  // namespace

void ExternalLinkMenu::set_parts(engine::TMP_Text* title, engine::TMP_Text* body, engine::Button* back,
                                 engine::Button* link) {
  // Must come before the fields change, because the stored ids belong to the old buttons.
  // OnStartHook adds the handlers for the new ones.
  RemoveHandlers();
  titleText_ = title;
  bodyText_ = body;
  backButton_ = back;
  linkButton_ = link;
}

void ExternalLinkMenu::OnStartHook() {
  // Not awaited: the buttons and the selection are set up without waiting for both translations to
  // finish.
  engine::Forget(TranslateAsync());
  RemoveHandlers();
  if (engine::Button* b = backButton_.get())
    backListener_ = b->onClick().AddListener([] {
      if (SceneNavigationService* navigation = Singleton<SceneLoader, SceneNavigationService>::Instance())
        navigation->LoadScene(kMainMenuScene);
    });
  if (engine::Button* b = linkButton_.get())
    linkListener_ = b->onClick().AddListener([] { engine::Application::OpenURL(kAddress); });
  if (engine::Button* b = backButton_.get()) SelectThrough(b->gameObject());
}

engine::Task<> ExternalLinkMenu::TranslateAsync() {
  const engine::CancellationToken token = destroyCancellationToken();
  std::string title = co_await TranslateKeyAsync(kTitleKey);
  // The menu can be destroyed during an await, so the token is checked after each one before the
  // coroutine goes on.
  token.ThrowIfCancellationRequested();
  std::string body = co_await TranslateKeyAsync(kBodyKey);
  token.ThrowIfCancellationRequested();
  // The queued action can run after the menu is gone, so it holds a Ref and tests it rather than
  // capturing this. Both texts travel in one action and so change together.
  engine::Ref<ExternalLinkMenu> self(this);
  MainThreadDispatcher::Enqueue([self, title = std::move(title), body = std::move(body)] {
    ExternalLinkMenu* menu = self.get();
    if (!menu) return;
    if (engine::TMP_Text* t = menu->titleText_.get()) t->set_text(title);
    if (engine::TMP_Text* t = menu->bodyText_.get()) t->set_text(body);
  });
}

void ExternalLinkMenu::RemoveHandlers() {
  RemoveListener(backButton_.get(), backListener_);
  RemoveListener(linkButton_.get(), linkListener_);
}

void ExternalLinkMenu::Serialize(engine::Archive& a) {
  MenuInputBehaviour::Serialize(a);
  a("titleText", titleText_);
  a("bodyText", bodyText_);
  a("backButton", backButton_);
  a("linkButton", linkButton_);
}

// Sets no colour itself; the highlight changes in OnSelect and OnDeselect, which keeps a hovered
// but non-interactable control unlit.
void SelectableHighlight::OnPointerEnter(engine::PointerEventData&) {
  engine::Selectable* s = selectable_.get();
  if (s && s->IsInteractable()) SelectThrough(gameObject());
}

void SelectableHighlight::OnSelect(engine::BaseEventData&) {
  if (engine::Graphic* g = graphic_.get()) g->set_color(selectedColor);
}

void SelectableHighlight::OnDeselect(engine::BaseEventData&) {
  if (engine::Graphic* g = graphic_.get()) g->set_color(normalColor);
}

void SelectableHighlight::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("selectedColor", selectedColor);
  a("normalColor", normalColor);
  a("graphic", graphic_);
  a("selectable", selectable_);
}

void TwoButtonScreen::set_buttons(engine::Button* primary, engine::Button* secondary) {
  RemoveHandlers();
  primaryButton_ = primary;
  secondaryButton_ = secondary;
  // An enabled screen has already had its hook run, so it is run again to give the new buttons
  // their handlers; a disabled one gets them at its next enable.
  if (isActiveAndEnabled()) OnLifecycleHook();
}

void TwoButtonScreen::OnShown() {
  UiScreen::OnShown();
  SelectPrimary();
}

void TwoButtonScreen::SelectPrimary() {
  if (engine::Button* b = primaryButton_.get()) SelectThrough(b->gameObject());
}

void TwoButtonScreen::OnLifecycleHook() {
  // One handler per button however often the screen is enabled.
  RemoveHandlers();
  if (engine::Button* b = primaryButton_.get())
    primaryListener_ = b->onClick().AddListener([this] {
      // Read at click time, so an action set after the handler was added still counts. It runs
      // before the close is raised.
      if (onPrimary_) onPrimary_();
      Close();
    });
  if (engine::Button* b = secondaryButton_.get()) secondaryListener_ = b->onClick().AddListener([this] { Close(); });
}

void TwoButtonScreen::RemoveHandlers() {
  RemoveListener(primaryButton_.get(), primaryListener_);
  RemoveListener(secondaryButton_.get(), secondaryListener_);
}

void TwoButtonScreen::Serialize(engine::Archive& a) {
  UiScreen::Serialize(a);
  a("primaryButton", primaryButton_);
  a("secondaryButton", secondaryButton_);
}

void AnimatedChoicePanel::ChooseFirst() { Choose(onFirstChoice_); }
void AnimatedChoicePanel::ChooseSecond() { Choose(onSecondChoice_); }

// An empty callback skips only the callback; the animation trigger is still set. The panel isn't
// closed here: that takes a separate call to Close.
void AnimatedChoicePanel::Choose(const std::function<void()>& callback) {
  if (callback) callback();
  if (engine::Animator* a = animator_.get()) a->SetTrigger(choiceTrigger_);
}

void AnimatedChoicePanel::Serialize(engine::Archive& a) {
  UiPanel::Serialize(a);
  a("animator", animator_);
}

void SpriteSlot::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("image", image_);
}

}  // namespace game
