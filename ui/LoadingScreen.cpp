/*
 * Shows the level being loaded and holds its activation back until the player continues. On start
 * the target scene index from the navigation service is turned into a level number, which picks
 * the title and description. While enabled, the screen listens for SceneReady, which brings up the
 * ready prompt and moves the selection to the continue button. Continue, or a PanelSwitchButton
 * that refers to the screen, then hides the prompt and tells the navigation service to allow
 * activation.
 */
#include "ui/LoadingScreen.h"

#include "core/LevelUtility.h"
#include "core/SceneLoader.h"
#include "core/ServiceLocator.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/StringFormat.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextMeshPro.h"
#include "ui/ScreenServices.h"
#include "ui/UiPanelIds.h"
#include "ui/UiPanelService.h"

namespace game {

namespace {
// Without a localization service the key itself is shown.
std::string Tr(const std::string& key) {
  LocalizationService* loc = screens::Localization();
  return loc ? loc->Translate(key) : key;
}
}  // namespace

void LoadingScreen::Serialize(engine::Archive& a) {
  UiScreen::Serialize(a);
  a("statusText", statusText_);
  a("levelTitleText", levelTitleText_);
  a("levelDescriptionText", levelDescriptionText_);
  a("continueButton", continueButton_);
  a("optionsButton", optionsButton_);
  a("readyPrompt", readyPrompt_);
  a("loadingIndicator", loadingIndicator_);
}

void LoadingScreen::OnStartHook() {
  OnShown();
  screens::SetActive(readyPrompt_.get(), false);
  FillLevelTexts();
  screens::SetActive(loadingIndicator_.get(), true);
  if (engine::Button* b = continueButton_.get()) continueListener_ = b->onClick().AddListener([this] { Continue(); });
  if (engine::Button* b = optionsButton_.get()) optionsListener_ = b->onClick().AddListener([this] { OpenOptions(); });
}

void LoadingScreen::OnDestroyed() {
  // The click listeners capture this, so they have to be gone before the screen is. An id of 0
  // means none was added, and the button itself may already have been destroyed.
  if (engine::Button* b = continueButton_.get(); b && continueListener_) b->onClick().RemoveListener(continueListener_);
  if (engine::Button* b = optionsButton_.get(); b && optionsListener_) b->onClick().RemoveListener(optionsListener_);
  continueListener_ = optionsListener_ = 0;
}

void LoadingScreen::OnEnable() {
  UiScreen::OnEnable();
  Subscribe();
}

void LoadingScreen::OnDisable() { Unsubscribe(); }

void LoadingScreen::Subscribe() {
  ready_sub_ = SceneLoader::SceneReady.Subscribe([this] { OnSceneReady(); }, this);
}

void LoadingScreen::Unsubscribe() { ready_sub_.Dispose(); }

void LoadingScreen::FillLevelTexts() {
  SceneNavigationService* nav = screens::Navigation();
  const int sceneId = nav ? nav->TargetSceneIndex() : 0;
  int level = 0;
  if (!LevelUtility::TryGetLevelNumber(sceneId, level)) return;  // not a level: the texts stay
  SetLevel(level);
}

// Level 7 looks up "level_title_7" and "level_description_7".
void LoadingScreen::SetLevel(int level) {
  const std::string title = Tr(engine::StringFormat(kTitleKeyFormat, level));
  if (engine::TMP_Text* t = levelTitleText_.get()) t->set_text(title);
  if (engine::TMP_Text* t = levelDescriptionText_.get()) t->set_text(Tr(engine::StringFormat(kDescriptionKeyFormat, level)));
  engine::Debug::Log("loading: \"" + title + "\"");
}

void LoadingScreen::OnSceneReady() {
  ready_ = true;
  if (engine::TMP_Text* t = statusText_.get()) t->set_text(Tr(kStatusKey));
  screens::SetActive(readyPrompt_.get(), true);
  // With the button selected, keyboard and gamepad can confirm without navigating to it first.
  if (engine::Button* b = continueButton_.get()) Select(b);
  engine::Debug::Log("loading: ready, continue is selected");
}

void LoadingScreen::Continue() {
  if (engine::TMP_Text* t = statusText_.get()) t->gameObject()->SetActive(true);
  screens::SetActive(readyPrompt_.get(), false);
  if (SceneNavigationService* nav = screens::Navigation()) nav->AllowActivation();
}

void LoadingScreen::OpenOptions() {
  UiPanelService* panels = ServiceLocator<UiPanelService>::Get();
  if (!panels) return;
  const engine::Ref<LoadingScreen> self(this);
  // std::any gives its content back only as the exact type stored, so the lambda is wrapped in
  // std::function<void()> explicitly. It holds a Ref because the screen may be destroyed while the
  // panel is open.
  panels->Open(UiPanelIds::Options, std::any(std::function<void()>([self] {
                 if (LoadingScreen* s = self.get()) engine::Forget(s->OnOptionsClosedAsync());
               })));
}

engine::Task<> LoadingScreen::OnOptionsClosedAsync() {
  const engine::CancellationToken token = destroyCancellationToken();
  if (engine::Button* b = optionsButton_.get()) Select(b);
  // The token ends the wait with an exception when the screen is destroyed, so OnShown is not
  // reached after that.
  co_await engine::Delay(kOptionsReturnMs, token);
  OnShown();  // the menu input comes back
}

void LoadingScreen::Select(engine::Component* component) {
  if (component) screens::Select(component->gameObject());
}

void PanelSwitchButton::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("loadingScreen", loadingScreen_);
}

// Repeats the steps of LoadingScreen::Continue through the accessors instead of calling it, so a
// change to one has to be made in the other as well.
void PanelSwitchButton::OnClick() {
  LoadingScreen* screen = loadingScreen_.get();
  if (!screen) return;
  if (engine::TMP_Text* t = screen->statusText()) t->gameObject()->SetActive(true);
  screens::SetActive(screen->readyPrompt(), false);
  if (SceneNavigationService* nav = screens::Navigation()) nav->AllowActivation();
}

}  // namespace game
