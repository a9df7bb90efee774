/*
 * Runs the level-complete panel from its show to the next scene. A show registers the button
 * listeners, starts the clip and the text lookups side by side, and reports the level. The
 * controls appear through OnCompletionAnimationFinished, either after the clip's length or at once
 * without a clip. The texts arrive separately through the main thread dispatcher, so neither path
 * may rely on the other being done. Hiding cancels the timed call, and disabling removes the
 * listeners.
 */
#include "ui/LevelCompleteScreen.h"

#include "core/LevelUtility.h"
#include "core/MainThreadDispatcher.h"
#include "engine/animation/Animation.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextMeshPro.h"
#include "persistence/AnalyticsService.h"
#include "persistence/AnalyticsSession.h"
#include "ui/ScreenServices.h"

namespace game {

void LevelCompleteScreen::Serialize(engine::Archive& a) {
  UiScreen::Serialize(a);
  a("chapterText", chapterText_);
  a("titleText", titleText_);
  a("subtitleText", subtitleText_);
  a("bannerText", bannerText_);
  a("completionAnimation", completionAnimation_);
  a("nextButtonObject", nextButtonObject_);
  a("nextButton", nextButton_);
  a("menuButton", menuButton_);
}

void LevelCompleteScreen::OnShown() {
  // A listener is added only while its id is 0. Without that test, a second show with no disable
  // between would make one click run Next twice.
  if (engine::Button* b = nextButton_.get(); b && !nextListener_) nextListener_ = b->onClick().AddListener([this] { Next(); });
  if (engine::Button* b = menuButton_.get(); b && !menuListener_) menuListener_ = b->onClick().AddListener([this] { ReturnToMenu(); });
  UiScreen::OnShown();
  StartCompletionAnimation();
  engine::Forget(FillTextsAsync());
  const int level = LevelUtility::CurrentLevelNumber();
  AnalyticsService::TrackLevelComplete(AnalyticsSession::FormatLevel(level));  // the session ends here
  engine::Debug::Log("ui: level " + std::to_string(level) + " complete");
  screens::ReleaseMessageBoxes();
}

void LevelCompleteScreen::StartCompletionAnimation() {
  CancelInvoke("OnCompletionAnimationFinished");  // a second show restarts the wait
  screens::SetActive(nextButtonObject_.get(), false);
  if (engine::TMP_Text* banner = bannerText_.get()) banner->gameObject()->SetActive(true);
  engine::Animation* animation = completionAnimation_.get();
  // A missing animation and a missing clip both end as null and take the same short path.
  engine::AnimationClip* clip = animation ? animation->GetClip(kClipName) : nullptr;
  if (!clip) {
    // Nothing to wait for: the controls come at once.
    OnCompletionAnimationFinished();
    return;
  }
  animation->Play(kClipName);
  // The method is found by its name, so this string must match the one registered in Reflect and
  // the ones passed to CancelInvoke.
  Invoke("OnCompletionAnimationFinished", clip->length());
}

void LevelCompleteScreen::OnCompletionAnimationFinished() {
  const int level = LevelUtility::CurrentLevelNumber();
  // On level 38 the next button stays hidden; on level 37 it appears.
  screens::SetActive(nextButtonObject_.get(), level != kLastLevel);
  if (engine::Button* menu = menuButton_.get()) menu->gameObject()->SetActive(screens::PlayMode() != 1);
  if (engine::TMP_Text* banner = bannerText_.get()) banner->gameObject()->SetActive(false);
  SelectNextButton();
}

void LevelCompleteScreen::SelectNextButton() {
  // After the last level the next button has been switched off, so focus must not go to it.
  if (LevelUtility::CurrentLevelNumber() == kLastLevel) return;
  if (engine::Button* next = nextButton_.get()) screens::Select(next->gameObject());
}

engine::Task<> LevelCompleteScreen::FillTextsAsync() {
  ++fills_;
  // The Ref travels with the strings because the screen can be destroyed while the lookups or the
  // queued call are pending.
  Texts texts{engine::Ref<LevelCompleteScreen>(this), {}, {}, {}, {}};
  LocalizationService* loc = screens::Localization();
  if (!loc) {
    engine::Debug::LogError("LevelCompleteScreen: no localization service; the texts are left as they are");
    co_return;
  }
  texts.title = co_await loc->GetStringAsync(kTitleKey);
  texts.chapter = co_await LevelUtility::GetNextChapterTextAsync(LevelUtility::CurrentLevelNumber());
  texts.subtitle = co_await loc->GetStringAsync(kSubtitleKey);
  texts.banner = co_await loc->GetStringAsync(kClipName);
  // The strings are moved into one queued call, so the four labels change together on the main
  // thread and not one by one as lookups finish.
  MainThreadDispatcher::Enqueue([texts = std::move(texts)] { ApplyTexts(texts); });
}

void LevelCompleteScreen::ApplyTexts(const Texts& texts) {
  LevelCompleteScreen* screen = texts.screen.get();
  // A screen destroyed before the queue ran gets no texts.
  if (!screen) return;
  if (engine::TMP_Text* t = screen->titleText_.get()) t->set_text(texts.title);
  if (engine::TMP_Text* t = screen->subtitleText_.get()) t->set_text(texts.subtitle);
  if (engine::TMP_Text* t = screen->chapterText_.get()) t->set_text(texts.chapter);
  if (engine::TMP_Text* t = screen->bannerText_.get()) t->set_text(texts.banner);
}

void LevelCompleteScreen::OnHidden() {
  // Otherwise the timed call could still fire after hiding, switch the buttons on and take the
  // focus from another panel.
  CancelInvoke("OnCompletionAnimationFinished");
  UiScreen::OnHidden();
}

void LevelCompleteScreen::OnDisable() {
  if (engine::Button* b = nextButton_.get(); b && nextListener_) b->onClick().RemoveListener(nextListener_);
  if (engine::Button* b = menuButton_.get(); b && menuListener_) b->onClick().RemoveListener(menuListener_);
  // The ids are cleared even if a button is gone, so the next show registers its listeners again.
  nextListener_ = menuListener_ = 0;
}

void LevelCompleteScreen::Next() {
  SceneNavigationService* nav = screens::Navigation();
  // Leaving before RaiseClosed keeps the panel open when there is no navigation to take the player
  // elsewhere.
  if (!nav) return;
  // Closed, not only hidden: a screen left in the panel list would come back on the next level
  // when a panel above it closes.
  RaiseClosed();
  // From build index 5 the target is 6: if the build holds 6 it loads through the loading screen,
  // otherwise scene 2 loads directly.
  const int target = screens::ActiveBuildIndex() + 1;
  if (!screens::InBuild(target)) {
    engine::Debug::LogWarning("LevelCompleteScreen: build index " + std::to_string(target) +
                              " is not in the build yet; back to the level select");
    nav->LoadScene(kLevelSelectScene);
    return;
  }
  nav->LoadSceneWithLoadingScreen(target);
}

void LevelCompleteScreen::ReturnToMenu() {
  SceneNavigationService* nav = screens::Navigation();
  if (!nav) return;
  // Closed before loading for the same reason as in Next.
  RaiseClosed();
  nav->LoadScene(1);
}

}  // namespace game
