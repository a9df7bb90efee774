/*
 * Shows a one-time hint as a modal popup that stops game time. The payload comes first: it fixes
 * the kind, from which the image, the texts and the analytics name are all derived. Showing then
 * sets the time scale to 0 and hiding sets it back to 1, each raising ModalScreenChanged. The
 * screen timer follows the same path: started by the payload, resumed on show, paused on hide and
 * reported on an accepted close click.
 */
#include "ui/TutorialPopupScreen.h"

#include <array>

#include "core/GameEvents.h"
#include "core/LocalizationAccess.h"
#include "engine/core/Archive.h"
#include "engine/core/StringFormat.h"
#include "engine/core/Time.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/InputDeviceTracker.h"
#include "input_camera/KeyboardPromptKey.h"
#include "persistence/AnalyticsService.h"
#include "ui/PromptActionKey.h"

namespace game {

namespace {

// Without a localization service the key itself is returned, so the popup shows keys instead of
// failing.
std::string Translate(const std::string& key) {
  LocalizationService* loc = LocalizationAccess::Get();
  return loc ? loc->Translate(key) : key;
}

// Gives -1 when there is no holder or tracker; FillTexts matches no prompt to that value.
int DeviceKind() {
  InputActionsHolder* holder = InputActionsHolder::Instance();
  return holder && holder->tracker() ? holder->tracker()->CurrentKind() : -1;
}

}  // namespace

void TutorialImageEntry::Serialize(engine::Archive& a) {
  a("Kind", Kind);
  a("Sprite", Sprite);
}

// The position in the table is the kind, so the order must not change: 2 gives "Key", 12 gives
// "Conversation", and -1 or 13 gives an empty name.
std::string TutorialPopupScreen::KindName(int kind) {
  static constexpr std::array<const char*, 13> kNames = {
      "Ammunition", "Item8", "Key", "Item2", "Notice3", "Notice4", "FriendJoined",
      "PlayerState3", "Match3", "Shovel", "Item1", "Unused", "Conversation"};
  return kind >= 0 && kind < static_cast<int>(kNames.size()) ? kNames[static_cast<size_t>(kind)] : "";
}

std::string TutorialPopupScreen::AnalyticsName() const { return engine::StringFormat(kAnalyticsFormat, KindName(kind_)); }

void TutorialPopupScreen::Serialize(engine::Archive& a) {
  UiScreen::Serialize(a);
  a("titleText", titleText_);
  a("descriptionText", descriptionText_);
  a("image", image_);
  a("images", images_);
  a("closeButton", closeButton_);
  a("animator", animator_);
}

void TutorialPopupScreen::OnAwake() {
  if (closeButton_) clickListener_ = closeButton_->onClick().AddListener([this] { OnCloseClicked(); });
}

void TutorialPopupScreen::OnDestroyed() {
  if (closeButton_ && clickListener_) closeButton_->onClick().RemoveListener(clickListener_);
  clickListener_ = 0;
  if (imageHandle_.IsValid()) engine::Addressables::Release(imageHandle_);
}

void TutorialPopupScreen::OnPayload(const std::any& payload, const ServiceArgs&) {
  const auto* hint = std::any_cast<OneTimeHint>(&payload);
  if (!hint) return;
  // Taken from DateTime and not from game time, which stands still while the popup is shown.
  earliestClose_ = engine::DateTime::Now().AddSeconds(kCloseDelaySeconds);
  // Must be set before the calls below, which all read kind_.
  kind_ = hint->Kind;
  LoadImage();
  FillTexts();
  AnalyticsService::StartScreenTimer(AnalyticsName());
}

// The first entry of the kind wins. With no entry or no valid key it returns early, leaving the
// current image and handle alone.
void TutorialPopupScreen::LoadImage() {
  const TutorialImageEntry* entry = nullptr;
  for (const auto& e : images_)
    if (e.Kind == kind_) {
      entry = &e;
      break;
    }
  if (!entry || !entry->Sprite.RuntimeKeyIsValid()) return;
  if (imageHandle_.IsValid()) {
    // The listener is detached before the release so that the earlier load can't put its sprite
    // over the new one.
    imageHandle_.Completed() -= imageListener_;
    engine::Addressables::Release(imageHandle_);
  }
  imageHandle_ = engine::Addressables::LoadAssetAsync<engine::Sprite>(entry->Sprite);
  imageHandle_.Completed() -= imageListener_;
  imageListener_ = imageHandle_.Completed() += [this](engine::AsyncOperationHandle<engine::Sprite> h) {
    if (image_) image_->set_sprite(h.Result());
  };
}

void TutorialPopupScreen::FillTexts() {
  // Kinds outside 0 to 12, and 11, have no texts here; the labels keep what they had.
  if (kind_ < 0 || kind_ > 12 || kind_ == 11) return;
  std::string title = Translate(engine::StringFormat(kTitleKeyFormat, kind_));
  std::string description = Translate(engine::StringFormat(kDescriptionKeyFormat, kind_));
  // Only kinds 0 and 7 name a control in their description. On device 0 that is the
  // KeyboardPromptKey name of value 5 or 3; on device 3, kind 0 takes kPadPrompt and kind 7
  // kPadPromptHold.
  if (kind_ == 0 || kind_ == 7) {
    const int device = DeviceKind();
    std::string prompt;
    if (device == 0)
      prompt = std::string(engine::EnumName(static_cast<KeyboardPromptKey>(kind_ == 0 ? 5 : 3)));
    else if (kind_ == 0 && device == 1)
      prompt = std::string(engine::EnumName(static_cast<PromptActionKey>(6)));
    else if (kind_ == 0 && device == 3)
      prompt = kPadPrompt;
    else if (kind_ == 7 && (device == 1 || device == 3))
      prompt = kPadPromptHold;
    // With no prompt, as for device -1, the translated description is used unformatted.
    if (!prompt.empty()) description = engine::StringFormat(description, prompt);
  }
  title_ = title;
  description_ = description;
  if (titleText_) titleText_->set_text(title_);
  if (descriptionText_) descriptionText_->set_text(description_);
}

void TutorialPopupScreen::OnShown() {
  engine::Time::set_timeScale(0.f);
  GameEvents::ModalScreenChanged.Raise(false);
  UiScreen::OnShown();
  if (InputActionsHolder::Instance() && closeButton_) InputActionsHolder::Instance()->SelectObject(closeButton_->gameObject());
  AnalyticsService::ResumeScreenTimer(AnalyticsName());
}

void TutorialPopupScreen::OnHidden() {
  // Read before the base call, which may change the open state; it decides only whether the close
  // is logged.
  const bool wasOpen = isOpen();
  UiScreen::OnHidden();
  engine::Time::set_timeScale(1.f);
  if (wasOpen) engine::Debug::Log("ui: tutorial popup " + std::to_string(kind_) + " closed; time runs again");
  GameEvents::ModalScreenChanged.Raise(true);
  AnalyticsService::PauseScreenTimer(AnalyticsName());
  if (imageHandle_.IsValid()) {
    imageHandle_.Completed() -= imageListener_;
    imageListener_ = 0;
    engine::Addressables::Release(imageHandle_);
  }
}

void TutorialPopupScreen::SelectClose() {
  if (InputActionsHolder::Instance() && closeButton_) InputActionsHolder::Instance()->SelectObject(closeButton_->gameObject());
}

void TutorialPopupScreen::OnCloseClicked() {
  // Clicks during the first kCloseDelaySeconds after the payload are dropped, so a press meant for
  // the game doesn't dismiss the hint unread.
  if (engine::DateTime::Now() < earliestClose_) return;
  // With an animator only the hide trigger is set, and RaiseClosed isn't called from here; without
  // one the close is raised at once.
  if (animator_) animator_->SetTrigger(kHideTrigger);
  else RaiseClosed();
  AnalyticsService::TrackScreenTime(AnalyticsName());
}

void TutorialPopupScreen::OnMenuSubmit() {
  InputActionsHolder* holder = InputActionsHolder::Instance();
  engine::GameObject* selected = holder ? holder->currentSelectedGameObject() : nullptr;
  engine::Button* close = closeButton_.get();
  // Submit counts only while the close button is the selected object and active, and it goes
  // through the button's own Press.
  if (close && selected == close->gameObject() && selected->activeInHierarchy()) close->Press();
}

}  // namespace game
