/*
 * Runs the main menu: wires seven buttons to handlers, shows the ones that stored progress allows,
 * and loads the level select scene to start or continue a game. OnStartHook adds the listeners and
 * shows the screen; OnShown then refreshes the buttons and the default selection, and repeats both
 * later if the progress records were not there yet. HasContinuableSave decides the continue
 * button's visibility, and NewGame asks its question only while that button is active, so the
 * question depends on the last RefreshButtons. Questions go to the confirm popup as a request that
 * carries static functions as actions.
 */
#include "ui/MainMenuScreen.h"

#include "core/PlatformContext.h"
#include "core/ServiceLocator.h"
#include "core/UiSoundCues.h"
#include "engine/core/Application.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/ui/Controls.h"
#include "persistence/ISaveStore.h"
#include "persistence/IUpgradeRecords.h"
#include "persistence/LeaderboardService.h"
#include "persistence/LeaderboardServiceHost.h"
#include "ui/ScreenServices.h"
#include "ui/UiPanelIds.h"
#include "ui/UiPanelService.h"

namespace game {

namespace {

// Without a localization service the key itself is returned, so the popup still gets some text.
std::string Tr(const char* key) {
  LocalizationService* loc = screens::Localization();
  return loc ? loc->Translate(key) : std::string(key);
}

void OpenPanel(int id) {
  if (UiPanelService* panels = ServiceLocator<UiPanelService>::Get()) panels->Open(id);
}

void LoadLevelSelect() {
  if (SceneNavigationService* nav = screens::Navigation()) nav->LoadScene(MainMenuScreen::kLevelSelectScene);
}

// The services reset their own state before the store is cleared, so anything they write under a
// key that is not kept goes with the deletion.
void ResetStores() {
  if (IProgressService* records = screens::ProgressRecords()) records->Reset();
  // The bought upgrades go too, from memory as well: the next level's player applies none.
  if (PlayerProgressService* p = screens::Progress())
    if (IUpgradeRecords* upgrades = p->Upgrades()) upgrades->Reset();
  if (ISaveStore* store = ServiceLocator<ISaveStore>::Get()) {
    const std::vector<SaveKey> keep(MainMenuScreen::kKeptKeys.begin(), MainMenuScreen::kKeptKeys.end());
    store->DeleteAll(keep);
    store->Flush();
  } else {
    engine::Debug::LogError("MainMenuScreen: no save store; the stored keys are left");
  }
  engine::Debug::Log("menu: a new game (settings, consent and version kept)");
}

}  // namespace

// Both tests must hold: a score of 120 at level 38 can be continued, level 39 or a score of 0
// cannot. Missing records count as no save.
bool MainMenuScreen::HasContinuableSave() {
  IProgressService* records = screens::ProgressRecords();
  return screens::Score() != 0 && records && records->Level() <= kLastContinuableLevel;
}

// The reset comes before the scene load, so the next scene starts from the cleared stores.
void MainMenuScreen::StartNewGame() {
  ResetStores();
  LoadLevelSelect();
}

// The confirm popup's action. NewGame set play mode 0 before it asked, so a cancelled question
// leaves 0 and only this path sets 1.
void MainMenuScreen::ConfirmedNewGame() {
  if (PlayerProgressService* p = screens::Progress()) p->set_PlayMode(1);
  StartNewGame();
}

void MainMenuScreen::QuitGame() { engine::Application::Quit(); }

void MainMenuScreen::ResetProgress() { ResetStores(); }

// Each name is tied to a fixed slot, and the same slot number picks the handler in AddListeners,
// so both orders must change together.
void MainMenuScreen::Serialize(engine::Archive& a) {
  UiScreen::Serialize(a);
  a("continueButton", buttons_[0]);
  a("newGameButton", buttons_[1]);
  a("leaderboardButton", buttons_[2]);
  a("hiddenButton", buttons_[3]);
  a("subMenuAButton", buttons_[4]);
  a("subMenuCButton", buttons_[5]);
  a("quitButton", buttons_[6]);
}

void MainMenuScreen::OnStartHook() {
  AddListeners();
  if (UiSoundCues* cues = ServiceLocator<UiSoundCues>::Get()) cues->Initialize({});
  // The menu is its scene's own screen: it shows itself.
  Show();
}

// Old listeners go first, so a second call cannot make one click run a handler twice.
void MainMenuScreen::AddListeners() {
  RemoveListeners();
  const std::array<std::function<void()>, 7> handlers = {
      [this] { Continue(); },
      [this] { NewGame(); },
      [] { OpenPanel(UiPanelIds::SubMenuB); },
      [] { ResetProgress(); },
      [] { OpenPanel(UiPanelIds::SubMenuA); },
      [] { OpenPanel(UiPanelIds::SubMenuC); },
      [this] { AskQuit(); }};
  // An empty slot keeps id 0, which RemoveListeners reads as nothing to remove.
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (engine::Button* b = buttons_[i].get()) listeners_[i] = b->onClick().AddListener(handlers[i]);
}

// Must run while buttons_ still holds the buttons the ids came from, which is why set_buttons
// calls it before replacing them.
void MainMenuScreen::RemoveListeners() {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (engine::Button* b = buttons_[i].get(); b && listeners_[i]) b->onClick().RemoveListener(listeners_[i]);
    listeners_[i] = 0;
  }
}

void MainMenuScreen::OnShown() {
  UiScreen::OnShown();
  RefreshButtons();
  SelectDefault();
  if (!screens::ProgressRecords()) engine::Forget(RefreshWhenProgressReadyAsync());
}

// Polls until the records exist; the destroy token ties the wait to this screen's lifetime. If the
// menu was closed meanwhile nothing is refreshed, since the next OnShown does it.
engine::Task<> MainMenuScreen::RefreshWhenProgressReadyAsync() {
  const engine::CancellationToken token = destroyCancellationToken();
  while (!screens::ProgressRecords()) co_await engine::Delay(kPollMilliseconds, token);
  if (!isOpen()) co_return;
  RefreshButtons();
  SelectDefault();
}

// The leaderboard button needs a service that exists and reports ready; slot 3, the progress
// reset, is switched off on each refresh.
void MainMenuScreen::RefreshButtons() {
  if (engine::Button* b = buttons_[0].get()) b->gameObject()->SetActive(HasContinuableSave());
  if (engine::Button* b = buttons_[2].get()) {
    LeaderboardService* board = Singleton<LeaderboardServiceHost, LeaderboardService>::Instance();
    b->gameObject()->SetActive(board && board->IsReady());
  }
  if (engine::Button* b = buttons_[3].get()) b->gameObject()->SetActive(false);
}

void MainMenuScreen::SelectDefault() {
  if (PlatformContext::Instance().IsPortrait()) return;
  engine::Button* target = HasContinuableSave() ? buttons_[0].get() : buttons_[1].get();
  if (target) screens::Select(target->gameObject());
}

void MainMenuScreen::Continue() {
  if (PlayerProgressService* p = screens::Progress()) p->set_PlayMode(0);
  engine::Debug::Log("menu: continue");
  LoadLevelSelect();
}

// With the continue button missing, inactive or disabled there is no save to warn about, and the
// game starts at once. The cancel button carries an empty action, so it only closes the popup.
void MainMenuScreen::NewGame() {
  if (PlayerProgressService* p = screens::Progress()) p->set_PlayMode(0);
  engine::Button* cont = buttons_[0].get();
  if (cont && cont->gameObject()->activeInHierarchy() && cont->isActiveAndEnabled()) {
    Ask(Tr(kNewGameTitleKey), Tr(kNewGameMessageKey), {Tr(kConfirmKey), &MainMenuScreen::ConfirmedNewGame},
        {Tr(kCancelKey), {}});
    return;
  }
  StartNewGame();
}

void MainMenuScreen::AskQuit() {
  Ask(kQuitTitle, kQuitMessage, {Tr(kConfirmKey), &MainMenuScreen::QuitGame}, {Tr(kCancelKey), {}});
}

// std::any stores a copy, so the popup's request does not change when a later question refills
// request_.
void MainMenuScreen::Ask(std::string title, std::string message, ConfirmRequest::Button confirm,
                         ConfirmRequest::Button cancel) {
  request_.Set(std::move(title), std::move(message), std::move(confirm), std::move(cancel));
  engine::Debug::Log("menu: asks \"" + request_.message + "\"");
  if (UiPanelService* panels = ServiceLocator<UiPanelService>::Get()) panels->Open(UiPanelIds::ConfirmPopup, std::any(request_));
}

}  // namespace game
