/*
 * Plays the game's levels in a row with nobody at the controls, on top of DefaultRun. Each frame,
 * Step() reaches ActOnScreen() here, which looks at the active scene and presses what a player
 * would press next. Scene loads and the LevelCompleted event do the bookkeeping beside it:
 * OnLevelLoaded() opens a level's record, OnLevelCompleted() stops its clock and LeaveLevel()
 * writes its line. Both sides share level_, which is 0 outside a level. Start() must come before
 * the first Step(), and Finish() after the last.
 */
#include "app/CampaignRun.h"

#include <fmt/format.h>

#include "core/GameEvents.h"
#include "core/SceneLoader.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Controls.h"
#include "persistence/IProgressService.h"
#include "ui/LevelCompleteScreen.h"
#include "ui/LevelSelectMenu.h"
#include "ui/LevelSelectTile.h"
#include "ui/LoadingScreen.h"
#include "ui/MainMenuScreen.h"
#include "ui/ModalPopups.h"
#include "ui/PauseTabsScreen.h"
#include "ui/ScreenServices.h"
#include "ui/UiPanelIds.h"
#include "ui/UiPanelManager.h"

namespace app {

namespace {

// GameRun.cpp looks up the consent dialog under the same id, so the two constants have to stay
// equal; otherwise ActOnScreen() here could press buttons while the dialog is still open.
constexpr int kConsentPanel = 20;
constexpr double kShopWaitSeconds = 3.0;

template <class T>
T* FindInActiveScene() {
  for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
    if (T* found = root->GetComponentInChildren<T>(true)) return found;
  return nullptr;
}

// Null unless the open panel is a T, is visible and has finished showing, so a non-null result is
// ready for a press. panels itself must not be null.
template <class T>
T* VisiblePanel(game::UiPanelService* panels, int id) {
  auto* panel = dynamic_cast<T*>(panels->GetOpenPanel(id));
  return panel && panel->IsVisible() && panel->showDone() ? panel : nullptr;
}

int ProgressLevel() {
  game::IProgressService* records = game::screens::ProgressRecords();
  return records ? records->Level() : 0;
}

}  // namespace

CampaignRun::CampaignRun(Transcript& t, bool consent, int last)
    : DefaultRun(t, consent), last_(last), scripts_(LoadCampaignScripts(CampaignScriptsPath())) {
  // A level still open when a scene loads is reported before level_ takes the new number: at build
  // index kFirstLevel + 4 the old level gets its line, then OnLevelLoaded(5) runs. Clearing acted_
  // lets the player act again on the new scene's screen.
  sceneWatch_ = engine::SceneManager::sceneLoaded().Add([this](engine::Scene s, engine::LoadSceneMode) {
    acted_ = false;
    if (level_ > 0) LeaveLevel();
    if (s.buildIndex() >= kFirstLevel) OnLevelLoaded(s.buildIndex() - kFirstLevel + 1);
  });
  completedWatch_ = game::GameEvents::LevelCompleted.Subscribe([this] { OnLevelCompleted(); });
}

// The handler captures this, so it must not outlive the run.
CampaignRun::~CampaignRun() { engine::SceneManager::sceneLoaded().Remove(sceneWatch_); }

void CampaignRun::Start() {
  // Level 1 is played as the default run plays it: its script starts with the level.
  const auto first = scripts_.find(1);
  // PlayDemo() goes before OpenMenu(): it switches on the acting in Step() and stores the script
  // the base class starts when Level 1 loads. With an empty string Level 1 gets no script.
  PlayDemo(first != scripts_.end() ? first->second : std::string());
  transcript().Line("campaign", fmt::format("levels 1 to {}; the main menu decides where it starts", last_));
  OpenMenu();
}

void CampaignRun::Finish() {
  if (level_ > 0) LeaveLevel();
}

void CampaignRun::OnLevelLoaded(int level) {
  level_ = level;
  levelStart_ = engine::Time::unscaledTimeAsDouble();
  // errors() is a running total, so LeaveLevel() takes the difference: 3 here and 5 there makes 2
  // errors for the level.
  errorsAtStart_ = transcript().errors();
  completed_ = reported_ = sawShop_ = false;
  transcript().Line("campaign", fmt::format("level {} starts", level));
  if (level == 1) return;  // the default run starts Level 1's script
  ResetRoadObjects();
  const auto script = scripts_.find(level);
  if (script != scripts_.end()) PlayInputScript(transcript(), script->second);
  else transcript().Line("campaign", fmt::format("level {} has no input script", level));
}

void CampaignRun::OnLevelCompleted() {
  // Only the first event counts, since a repeated one would move levelTime_ to a later moment.
  if (level_ == 0 || completed_) return;
  completed_ = true;
  levelTime_ = engine::Time::unscaledTimeAsDouble() - levelStart_;
}

// Dropping level_ to 0 keeps Finish() and the next scene load from reporting the same level again.
// An unfinished level is timed up to now and does not count towards played_.
void CampaignRun::LeaveLevel() {
  if (!reported_) {
    reported_ = true;
    transcript().Line("campaign", fmt::format("level {} {} in {:.2f} s simulated, score {}, errors {}", level_,
                                              completed_ ? "completed" : "left unfinished",
                                              completed_ ? levelTime_ : engine::Time::unscaledTimeAsDouble() - levelStart_,
                                              game::screens::Score(), transcript().errors() - errorsAtStart_));
    if (completed_) ++played_;
  }
  level_ = 0;
}

void CampaignRun::ActOnScreen() {
  game::UiPanelService* panels = game::UiPanelManager::Instance();
  if (done_ || !panels || panels->GetOpenPanel(kConsentPanel)) return;
  // A question (a new game over a stored one) is answered as the default run answers it.
  if (VisiblePanel<game::ConfirmPopupScreen>(panels, game::UiPanelIds::ConfirmPopup)) {
    DefaultRun::ActOnScreen();
    return;
  }
  const std::string scene = engine::SceneManager::GetActiveScene().name();
  if (scene == "MainMenu") {
    auto* menu = FindInActiveScene<game::MainMenuScreen>();
    // Seen() is tested last, here and in the branches below, so the reaction time starts only once
    // everything else is ready.
    if (!menu || !menu->showDone() || !game::screens::ProgressRecords() || acted_ || !Seen("menu")) return;
    engine::Button* cont = menu->continueButton();
    const bool canContinue = cont && cont->gameObject()->activeInHierarchy();
    engine::Button* button = canContinue ? cont : menu->newGameButton();
    if (!button) return;
    // Stays set until the next scene loads, so the menu is not pressed again while a confirm popup
    // is up.
    acted_ = true;
    // A save past the last level is a finished campaign: the menu offers no continue, so it starts over.
    const int stored = ProgressLevel();
    transcript().Line("campaign", canContinue ? fmt::format("the save holds level {}: continue", stored)
                                  : stored > kCampaignLevels
                                      ? fmt::format("the save holds all {} levels completed; the menu offers no "
                                                    "continue after the last level: a new game", kCampaignLevels)
                                      : std::string("no game to continue: a new game"));
    Press(button->gameObject(), canContinue ? "Continue" : "New game");
  } else if (scene == "LevelSelect") {
    auto* select = FindInActiveScene<game::LevelSelectMenu>();
    if (!select || select->tiles().empty() || acted_ || !Seen("level select")) return;
    const int level = ProgressLevel();
    for (const auto& ref : select->tiles()) {
      game::LevelSelectTile* tile = ref.get();
      if (!tile || tile->levelNumber() != level) continue;
      acted_ = true;
      Press(tile->gameObject(), fmt::format("Level {}'s tile", level));
      return;
    }
    // Set on failure too, so the error is logged once and not on every frame.
    acted_ = true;
    engine::Debug::LogError(fmt::format("campaign: the level select has no tile for level {}", level));
  } else if (scene == "Loading") {
    auto* loading = FindInActiveScene<game::LoadingScreen>();
    if (!loading || !loading->ready() || acted_ || !loading->continueButton() || !Seen("continue")) return;
    acted_ = true;
    auto* loader = dynamic_cast<game::SceneLoader*>(game::SceneLoader::Instance());
    // TargetSceneIndex() is a build index: kFirstLevel + 4 becomes level 5. 0 means no SceneLoader
    // was found, and the text then leaves the number out.
    const int target = loader ? loader->TargetSceneIndex() - kFirstLevel + 1 : 0;
    Press(loading->continueButton()->gameObject(),
          target > 0 ? fmt::format("continue: level {} is ready", target) : std::string("continue: the level is ready"));
  } else if (level_ > 0) {
    auto* complete = VisiblePanel<game::LevelCompleteScreen>(panels, game::UiPanelIds::LevelComplete);
    const double now = engine::Time::unscaledTimeAsDouble();
    // Moves along with the clock until the screen is up and then stands still, so now -
    // completeSince_ is how long the screen has been showing.
    if (!complete) completeSince_ = now;
    if (level_ > 1 && !completed_) {
      // On the way: a hint is read and closed, the road's objects are taken, and the message box a
      // monster's death placed is used and its puzzle played (the script walks on afterwards).
      if (CloseHint(panels)) return;
      UseRoadObjects();
      // UseMessageBox() returns false once the puzzle has been opened, which hands the turn to
      // PlayPuzzle().
      if (UseMessageBox(panels) || PlayPuzzle(panels)) return;
    }
    if (level_ == 1) {
      if (VisiblePanel<game::CloseButtonScreen>(panels, game::UiPanelIds::ButtonPanel)) sawShop_ = true;
      DefaultRun::ActOnScreen();
      // Level 1's player looks into the shop first (if the shop does not come up, they go on without it).
      if (panels->GetOpenPanel(game::UiPanelIds::ButtonPanel)) return;
      // With the screen up at 60 s and no shop seen, the player goes on from about 63 s; once the
      // shop was seen there is no such wait.
      if (!sawShop_ && now - completeSince_ < kShopWaitSeconds) return;
    }
    // The game's finale ends on its own end panel, which leads nowhere.
    game::IUiPanel* ending = panels->GetOpenPanel(game::UiPanelIds::Ending);
    const bool finale = ending && ending->IsVisible();
    if ((!complete && !finale) || !completed_ || acted_) return;
    if (level_ >= last_ || !complete) {
      if (finale) transcript().Line("campaign", fmt::format("level {} ends the game on its end panel", level_));
      // No further scene load will close this level, so its line is written and counted here.
      LeaveLevel();
      done_ = true;
      return;
    }
    engine::Button* next = complete->nextButton();
    if (!next || !next->gameObject()->activeInHierarchy() || !Seen("level complete")) return;
    acted_ = true;
    Press(next->gameObject(), "next: level " + std::to_string(level_ + 1));
  }
}

bool RunCampaign(Transcript& t, int totalFrames, bool consent, int last) {
  CampaignRun run(t, consent, last);
  run.Start();
  while (engine::Time::frameCount() < totalFrames && !engine::World::quitting() && !run.done()) run.Step();
  // Goes before the summary, so a level cut off by the frame limit gets its own line first and the
  // totals come last.
  run.Finish();
  game::IProgressService* records = game::screens::ProgressRecords();
  // Level() is the next level to play, so a value of 5 means four are completed.
  const int completed = records ? records->Level() - 1 : 0;
  t.Line("campaign", fmt::format("{}: {} level(s) played, the save holds {} of 38 levels completed, score {}",
                                 run.done() ? "done" : "out of time", run.levelsPlayed(), completed,
                                 game::screens::Score()));
  return run.done();
}

}  // namespace app
