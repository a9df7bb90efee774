/*
 * Ties three buttons to an overlay, an animator and the return to the main menu while the
 * component is enabled. OnEnable selects the first button and adds the click listeners, whose ids
 * are kept in handlers_ in button order, and OnDisable takes them off. Opening the overlay hides
 * the buttons and closing it brings them back.
 */
#include "ui/InfoOverlayMenu.h"

#include "core/GameServices.h"
#include "core/PositionalCueService.h"
#include "core/SceneLoader.h"
#include "core/Singleton.h"
#include "engine/core/Archive.h"
#include "engine/core/Time.h"
#include "input_camera/InputActionsHolder.h"

namespace game {

// The names are hashed once here because Fire sets triggers by hash.
InfoOverlayMenu::InfoOverlayMenu()
    : triggerA_(engine::Animator::StringToHash(kTriggerAName)), triggerB_(engine::Animator::StringToHash(kTriggerBName)) {}

void InfoOverlayMenu::set_buttons(engine::Button* first, engine::Button* second, engine::Button* third) {
  // This comes before the assignments because the stored ids belong to the old buttons, which are
  // out of reach once the fields change.
  RemoveHandlers();
  firstButton_ = first;
  secondButton_ = second;
  thirdButton_ = third;
  // A disabled menu only stores the buttons; its next OnEnable attaches to them.
  if (isActiveAndEnabled()) OnEnable();
}

void InfoOverlayMenu::OnEnable() {
  SelectDefault();
  // Keeps one listener per button when OnEnable runs again; a second one would handle each click
  // twice.
  RemoveHandlers();
  if (engine::Button* b = firstButton_.get()) handlers_[0] = b->onClick().AddListener([this] { OpenOverlay(); });
  if (engine::Button* b = secondButton_.get()) handlers_[1] = b->onClick().AddListener([this] { PlayTriggerA(); });
  if (engine::Button* b = thirdButton_.get()) handlers_[2] = b->onClick().AddListener([this] { ReturnToMainMenu(); });
}

void InfoOverlayMenu::OnDisable() { RemoveHandlers(); }

void InfoOverlayMenu::RemoveHandlers() {
  engine::Button* buttons[3] = {firstButton_.get(), secondButton_.get(), thirdButton_.get()};
  for (int i = 0; i < 3; ++i) {
    if (handlers_[i] != 0 && buttons[i]) buttons[i]->onClick().RemoveListener(handlers_[i]);
    // Cleared even when the button is gone, so an old id is not used later on a different button.
    handlers_[i] = 0;
  }
}

void InfoOverlayMenu::SelectDefault() {
  engine::Button* b = firstButton_.get();
  if (!b) return;
  if (InputActionsHolder* holder = InputActionsHolder::Instance()) holder->SelectObject(b->gameObject());
}

void InfoOverlayMenu::SetButtonsActive(bool active) {
  for (engine::Button* b : {firstButton_.get(), thirdButton_.get(), secondButton_.get()})
    if (b) b->gameObject()->SetActive(active);
}

void InfoOverlayMenu::OpenOverlay() {
  if (engine::GameObject* o = overlay_.get()) o->SetActive(true);
  SetButtonsActive(false);
}

void InfoOverlayMenu::CloseOverlay() {
  Fire(triggerB_);
  SelectDefault();
  if (engine::GameObject* o = overlay_.get()) o->SetActive(false);
  SetButtonsActive(true);
}

void InfoOverlayMenu::PlayTriggerA() { Fire(triggerA_); }

void InfoOverlayMenu::Fire(int trigger) {
  if (engine::Animator* a = animator_.get()) a->SetTrigger(trigger);
}

void InfoOverlayMenu::ReturnToMainMenu() {
  // The time scale applies to the whole game, so a value left by a pause would carry over into the
  // next scene.
  engine::Time::set_timeScale(1);
  if (SceneNavigationService* navigation = Singleton<SceneLoader, SceneNavigationService>::Instance())
    navigation->LoadScene(kMainMenuScene);
  // An absent service, or one of another type, makes the cast null and the release is skipped.
  if (auto* cues = dynamic_cast<PositionalCueService*>(GameServices::Get(GameServiceId::PositionalCues)))
    cues->Dispose();  // the message boxes of the level are released
}

void InfoOverlayMenu::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("firstButton", firstButton_);
  a("thirdButton", thirdButton_);
  a("secondButton", secondButton_);
  a("animator", animator_);
  a("overlay", overlay_);
}

}  // namespace game
