/*
 * Splits the sub-menu's closing into a request and its execution: the armed event only sets a
 * flag, and Update carries out the sequence on a frame when the screen is open. The event
 * subscription and back button listener last from awake to destruction. The three button parts
 * instead listen to the Button on their own object between enable and disable, sharing two helpers
 * for it. Services are looked up at each use, and a missing one skips just its own step.
 */
#include "ui/SubMenuScreen.h"

#include "core/GameEvents.h"
#include "core/ServiceLocator.h"
#include "core/UiSoundCues.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Controls.h"
#include "persistence/AnalyticsService.h"
#include "ui/ScreenServices.h"
#include "ui/UiPanelIds.h"
#include "ui/UiPanelService.h"

namespace game {

namespace {
UiSoundCues* Cues() { return ServiceLocator<UiSoundCues>::Get(); }

// Returns 0 when the object has no Button; UnlistenOwnButton reads that as nothing to remove.
template <class F>
int ListenOwnButton(engine::MonoBehaviour* self, F fn) {
  auto* b = self->gameObject()->GetComponent<engine::Button>();
  return b ? b->onClick().AddListener(std::move(fn)) : 0;
}
void UnlistenOwnButton(engine::MonoBehaviour* self, int& id) {
  if (auto* b = self->gameObject()->GetComponent<engine::Button>(); b && id) b->onClick().RemoveListener(id);
  id = 0;
}
}  // namespace

void SubMenuScreen::Serialize(engine::Archive& a) {
  UiScreen::Serialize(a);
  a("backButton", backButton_);
}

void SubMenuScreen::OnAwake() {
  // Only the flag is set here, so the closing steps run from Update and not inside the event's
  // raise.
  armed_ = GameEvents::SubMenuArmed.Subscribe([this] { closeRequested_ = true; }, this);
  if (engine::Button* b = backButton_.get()) backListener_ = b->onClick().AddListener([this] { RaiseClosed(); });
}

void SubMenuScreen::OnDestroyed() {
  OnHidden();
  armed_.Dispose();
  // The button may be gone before the screen, so both it and a nonzero id are needed for the
  // removal.
  if (engine::Button* b = backButton_.get(); b && backListener_) b->onClick().RemoveListener(backListener_);
  backListener_ = 0;
}

void SubMenuScreen::OnShown() {
  UiScreen::OnShown();
  // Drops a request left from the last close or made while hidden; without this the screen would
  // close on its first Update after a show.
  closeRequested_ = false;
  if (engine::Button* b = backButton_.get()) screens::Select(b->gameObject());
}

void SubMenuScreen::Update() {
  // The flag stays set: the screen is hidden by then and its next show clears it.
  if (!closeRequested_ || !isOpen()) return;
  if (UiSoundCues* cues = Cues()) cues->PlayCue4();
  RaiseClosed();
  engine::Forget(AnalyticsService::InitializeAsync());
  if (UiPanelService* panels = ServiceLocator<UiPanelService>::Get()) panels->Open(UiPanelIds::AfterSubMenu);
  // Raised last, so subscribers run after the close has been raised and the next panel requested.
  GameEvents::SubMenuConfirmed.Raise();
}

void OpenPanelButton::OnClick() {
  if (UiPanelService* panels = ServiceLocator<UiPanelService>::Get()) panels->Open(kPanel);
}
void OpenPanelButton::OnEnable() { listener_ = ListenOwnButton(this, [this] { OnClick(); }); }
void OpenPanelButton::OnDisable() { UnlistenOwnButton(this, listener_); }

void ReturnToMenuButton::OnClick() {
  if (SceneNavigationService* nav = screens::Navigation()) nav->LoadScene(1);
}
void ReturnToMenuButton::OnEnable() { listener_ = ListenOwnButton(this, [this] { OnClick(); }); }
void ReturnToMenuButton::OnDisable() { UnlistenOwnButton(this, listener_); }

void ServiceModeButton::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("mode", mode_);
}
void ServiceModeButton::OnClick() {
  // Mode 2 returns early because it needs no sound service. Of the rest, mode 1 plays cue 4, and 0
  // or 3, for example, plays cue 3.
  if (mode_ == 2) {
    GameEvents::FeedbackCue.Raise(4);
    return;
  }
  if (UiSoundCues* cues = Cues()) {
    if (mode_ == 1) cues->PlayCue4();
    else cues->PlayCue3();
  }
}
void ServiceModeButton::PlayFirstMenuCue() {
  if (UiSoundCues* cues = Cues()) cues->PlayCue2();
}
void ServiceModeButton::OnEnable() { listener_ = ListenOwnButton(this, [this] { OnClick(); }); }
void ServiceModeButton::OnDisable() { UnlistenOwnButton(this, listener_); }

}  // namespace game
