/*
 * Shows one of two faces, chosen by the text the screen is opened with: a failure reason brings up
 * the defeat view with its buttons, and other text becomes a title card that closes itself after a
 * delay. OnPayload must store the text before OnShown picks the face. The defeat texts are fetched
 * asynchronously and applied later through the main thread dispatcher, so each step after a wait
 * first checks that the screen still exists.
 */
#include "ui/GameOverScreen.h"

#include "core/GameEvents.h"
#include "core/LevelUtility.h"
#include "core/MainThreadDispatcher.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/StringFormat.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextMeshPro.h"
#include "persistence/AnalyticsService.h"
#include "persistence/AnalyticsSession.h"
#include "ui/ScreenServices.h"

namespace game {

bool GameOverScreen::IsFailureReason(const std::string& text) {
  return text == GameEvents::PlayerDiedReason() || text == GameEvents::RequiredQuestFailedReason();
}

void GameOverScreen::Serialize(engine::Archive& a) {
  UiScreen::Serialize(a);
  a("titleText", titleText_);
  a("resultText", resultText_);
  a("noteText", noteText_);
  a("retryButton", retryButton_);
  a("menuButton", menuButton_);
  a("modeOnePanel", modeOnePanel_);
  a("noteKey", noteKey_);
  a("defeatRoot", defeatRoot_);
  a("titleCardText", titleCardText_);
}

// Accepts the text as a string, a string view or a non-null C string. With another payload type
// the previous text stays and decides the face.
void GameOverScreen::OnPayload(const std::any& payload, const ServiceArgs& args) {
  UiScreen::OnPayload(payload, args);
  if (const auto* s = std::any_cast<std::string>(&payload)) payload_ = *s;
  else if (const auto* v = std::any_cast<std::string_view>(&payload)) payload_ = std::string(*v);
  else if (const auto* c = std::any_cast<const char*>(&payload); c && *c) payload_ = *c;
}

void GameOverScreen::OnShown() {
  // A timer left from an earlier showing would otherwise close this one too soon.
  CancelInvoke("EndTitleCard");
  if (IsFailureReason(payload_)) ShowDefeat();
  else ShowTitleCard();
}

void GameOverScreen::ShowTitleCard() {
  titleCard_ = true;
  screens::SetActive(defeatRoot_.get(), false);
  if (engine::TMP_Text* card = titleCardText_.get()) {
    card->gameObject()->SetActive(true);
    card->set_text(payload_);
  }
  Invoke("EndTitleCard", kTitleSeconds);
}

void GameOverScreen::EndTitleCard() {
  // Guards against a late timer closing the defeat view, which has to wait for a button.
  if (!titleCard_) return;
  RaiseClosed();
}

// The order matters: retry visibility is settled before the selection, so that focus falls on the
// menu button when retry is hidden. The base class's OnShown runs only on this path, not for a
// title card.
void GameOverScreen::ShowDefeat() {
  titleCard_ = false;
  if (engine::TMP_Text* card = titleCardText_.get()) card->gameObject()->SetActive(false);
  screens::SetActive(defeatRoot_.get(), true);
  // Listeners belong to the defeat: a title card takes no button.
  if (engine::Button* b = retryButton_.get(); b && !retryListener_) retryListener_ = b->onClick().AddListener([this] { Retry(); });
  // The stored token keeps a second showing without a disable in between from adding the listener
  // twice, which would run the action twice per click.
  if (engine::Button* b = menuButton_.get(); b && !menuListener_) menuListener_ = b->onClick().AddListener([this] { ReturnToMenu(); });
  UiScreen::OnShown();
  AnalyticsService::TrackLevelFail(AnalyticsSession::FormatLevel(LevelUtility::CurrentLevelNumber()));
  ApplyRetryVisibility();
  engine::Button* retry = retryButton_.get();
  engine::Button* menu = menuButton_.get();
  if (retry && retry->gameObject()->activeSelf()) screens::Select(retry->gameObject());
  else if (menu) screens::Select(menu->gameObject());
  engine::Forget(FillTextsAsync());
  screens::ReleaseMessageBoxes();
}

void GameOverScreen::OnHidden() {
  CancelInvoke("EndTitleCard");
  UiScreen::OnHidden();
}

// Clearing the tokens lets the next defeat attach its listeners again. They are cleared even when
// a button has already gone.
void GameOverScreen::OnDisable() {
  if (engine::Button* b = retryButton_.get(); b && retryListener_) b->onClick().RemoveListener(retryListener_);
  if (engine::Button* b = menuButton_.get(); b && menuListener_) b->onClick().RemoveListener(menuListener_);
  retryListener_ = menuListener_ = 0;
}

void GameOverScreen::ApplyRetryVisibility() {
  if (engine::Button* retry = retryButton_.get()) retry->gameObject()->SetActive(screens::PlayMode() != 1);
}

// Without a localization service the key itself stands in for the mode's name.
engine::Task<std::string> GameOverScreen::BuildResultTextAsync() {
  LocalizationService* loc = screens::Localization();
  const std::string key = screens::PlayMode() == 1 ? kModeOneKey : kOtherModeKey;
  std::string mode = key;
  if (loc) mode = co_await loc->GetStringAsync(key);
  // The score as it is once the text has arrived.
  co_return engine::StringFormat(kResultFormat, mode, screens::Score());
}

engine::Task<> GameOverScreen::FillTextsAsync() {
  ++fills_;
  Texts texts{engine::Ref<GameOverScreen>(this), {}, {}};
  LocalizationService* loc = screens::Localization();
  if (!loc) engine::Debug::LogError("GameOverScreen: no localization service; the texts show their keys");
  texts.title = kTitleKey;
  if (loc) texts.title = co_await loc->GetStringAsync(kTitleKey);
  // The screen may have been destroyed during the wait, so the Ref is tested before a method is
  // called on it.
  if (!texts.screen) co_return;
  texts.result = co_await texts.screen->BuildResultTextAsync();
  MainThreadDispatcher::Enqueue([texts = std::move(texts)] { ApplyTexts(texts); });
}

// Runs from the dispatcher's queue, after the fetch has ended, so the screen is looked up once
// more. The mode panel and the note are read at this moment, not when the fetch began.
void GameOverScreen::ApplyTexts(const Texts& texts) {
  GameOverScreen* screen = texts.screen.get();
  if (!screen) return;
  if (engine::TMP_Text* t = screen->titleText_.get()) t->set_text(texts.title);
  if (engine::TMP_Text* t = screen->resultText_.get()) t->set_text(texts.result);
  screens::SetActive(screen->modeOnePanel_.get(), screens::PlayMode() == 1);
  if (engine::TMP_Text* t = screen->noteText_.get()) {
    LocalizationService* loc = screens::Localization();
    t->set_text(loc ? loc->Translate(screen->noteKey_) : screen->noteKey_);
  }
}

void GameOverScreen::Retry() {
  SceneNavigationService* nav = screens::Navigation();
  // Without navigation the screen stays open, because closing it would leave the player with no
  // way on.
  if (!nav) return;
  // Closed, not only hidden: a screen left in the panel list would come back on the level played
  // next when a panel above it closes.
  RaiseClosed();
  nav->LoadSceneWithLoadingScreen(screens::ActiveBuildIndex());
}

void GameOverScreen::ReturnToMenu() {
  SceneNavigationService* nav = screens::Navigation();
  if (!nav) return;
  RaiseClosed();
  nav->LoadScene(1);
}

}  // namespace game
