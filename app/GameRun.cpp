/*
 * Sets up the game for a repeatable run and plays it through its own screens as a player would.
 * StartGame() prepares the engine, Boot() loads the first scene, and DefaultRun::Step() then
 * answers the consent dialog, acts on the current screen and advances the world by one step.
 * ActOnScreen() handles the menus by scene name and hands Level 1 to ActInLevel(), which orders
 * the hint, message box, puzzle and shop helpers. Those helpers return true while they want the
 * turn, and they share the reaction timer in Seen() and the last action in lastDone_.
 */
#include "app/GameRun.h"

#include "engine/physics/Physics.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <utility>

#include "app/GameTypes.h"
#include "core/SceneLoader.h"
#include "core/SceneUtility.h"
#include "engine/core/Application.h"
#include "engine/core/DateTime.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/math/Random.h"
#include "persistence/AppBootstrap.h"
#include "engine/core/Assets.h"
#include "match3/Match3Game.h"
#include "match3/Match3GlyphView.h"
#include "match3/Match3LevelSettings.h"
#include "match3/Match3MessageBox.h"
#include "match3/Match3MessageSpawner.h"
#include "story/MessageTriggers.h"
#include "characters/PlayerInstance.h"
#include "characters/PlayerController.h"
#include "engine/input/PlayerInput.h"
#include "core/GameServices.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include <cmath>
#include "match3/Match3Screen.h"
#include "match3/Match3SettingsManager.h"
#include "ui/ConsentDialog.h"
#include "ui/LevelCompleteScreen.h"
#include "ui/PauseTabsScreen.h"
#include "ui/UiPanelManager.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputModule.h"
#include "ui/LevelSelectMenu.h"
#include "ui/LevelSelectTile.h"
#include "ui/LoadingScreen.h"
#include "ui/MainMenuScreen.h"
#include "ui/ModalPopups.h"
#include "ui/ScreenServices.h"
#include "ui/UiPanelIds.h"
#include "ui/UiScreen.h"

namespace app {

namespace {
constexpr int kConsentPanel = 20;

}  // namespace

// Must run before Boot(), as it resets the world and sets the seeds and the clock that the scenes
// then run with. The order inside matters too: what the reset restores has to be set after it.
void StartGame(const std::string& dataFolder, int seed) {
  engine::Application::SetDataFolder(dataFolder);
  engine::Application::set_isPlaying(true);
  engine::Debug::set_consoleEnabled(false);
  RegisterGameTypes();
  engine::World::Reset();
  // After the reset, which restores the engine's physics settings: the pickup layer meets only the player.
  engine::Physics::LoadLayerCollisions();
  engine::PlayerPrefs::Reload();
  engine::Random::InitState(seed);
  // The list-shuffling helpers draw from their own generator: a run repeats with its seed.
  game::SceneUtility::ReseedSharedRandom(seed);
  // The wall clock of the game (cooldowns, the popup's close delay) follows the simulated time; the
  // frame's time is kept where any thread may read it.
  static std::atomic<double> simulated{0.0};
  static int clockHook = 0;
  simulated.store(engine::Time::unscaledTimeAsDouble());
  // The hook from an earlier StartGame() is taken out first, so a second start in the same process
  // does not leave two of them running.
  engine::World::RemoveHook(clockHook);
  clockHook = engine::World::AddHook(engine::World::Phase::FrameStart, [] { simulated.store(engine::Time::unscaledTimeAsDouble()); });
  const auto start = std::chrono::system_clock::now();
  // The game's now is the real time of this call plus the simulated seconds: at simulated 90 s it
  // reads a minute and a half after start, however long the frames really took. The dates still
  // differ from run to run, because start is the machine's own time.
  engine::DateTime::SetNowSource([start] {
    return start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                       std::chrono::duration<double>(simulated.load()));
  });
}

void PlayInputScript(Transcript& t, const std::string& path) {
  engine::InputScript script = engine::InputScript::Load(path);
  // Written before the script is moved into the player below; after the move its events and errors
  // can no longer be read here.
  t.Line("play", fmt::format("input script {}: {} events over {:.2f} s{}", path, script.events().size(),
                             script.duration(),
                             script.ok() ? "" : fmt::format(", {} bad lines skipped", script.errors().size())));
  engine::InputScriptPlayer::Start(std::move(script));
}

std::string DefaultInputScript() { return engine::Application::assetsPath() + "/input/demo.input"; }

void Boot(Transcript& t, int firstScene, const std::string& firstName, const std::function<void()>& beforeScene) {
  engine::RuntimeInitialize::RunBeforeFirstScene();
  if (beforeScene) beforeScene();
  // A non-empty name wins over the index. The load sits between the two RuntimeInitialize calls,
  // so start-up code meant to run before the first scene, and the beforeScene callback after it,
  // find no scene loaded by this function yet.
  const engine::Scene s = firstName.empty() ? engine::SceneManager::LoadSceneNow(firstScene)
                                            : engine::SceneManager::LoadSceneNow(firstName);
  engine::RuntimeInitialize::RunAfterFirstScene();
  std::string persistent;
  for (engine::GameObject* go : engine::Scene(engine::World::persistentScene()).GetRootGameObjects())
    persistent += (persistent.empty() ? "" : ", ") + go->name();
  t.Line("play", fmt::format("booted into {}; persistent objects: {}", s.IsValid() ? s.name() : "nothing",
                             persistent.empty() ? "none" : persistent));
}

// Runs without PlayDemo(), the call that turns on acting on screens. frames is compared with the
// engine's own frame count: called at frame 300 with frames 500, it runs up to 200 more.
void RunUntil(Transcript& t, int frames, bool consent) {
  DefaultRun run(t, consent);
  while (engine::Time::frameCount() < frames && !engine::World::quitting()) run.Step();
}

bool InBuild(int buildIndex) {
  for (const engine::BuildScene& b : engine::SceneManager::buildList())
    if (b.buildIndex == buildIndex) return true;
  return false;
}

// Lists level numbers, not build indices: kFirstLevel and kFirstLevel + 2 in the build give "1,
// 3". The order is that of the build list.
std::string BuiltLevels() {
  std::string out;
  for (const engine::BuildScene& b : engine::SceneManager::buildList())
    if (b.buildIndex >= kFirstLevel && b.buildIndex < kFirstLevel + kLevelCount)
      out += (out.empty() ? "" : ", ") + std::to_string(b.buildIndex - kFirstLevel + 1);
  return out.empty() ? "none" : out;
}

DefaultRun::DefaultRun(Transcript& t, bool consent) : t_(t), consent_(consent) {
  // A new scene clears lastDone_ and the reaction timer, which is what lets the player act again
  // there. inLevel_ makes the script start on the first load of Level 1 only.
  levelWatch_ = engine::SceneManager::sceneLoaded().Add([this](engine::Scene s, engine::LoadSceneMode) {
    lastDone_.clear();
    seenWhat_.clear();
    if (s.buildIndex() != kFirstLevel || inLevel_) return;
    inLevel_ = true;
    levelStart_ = engine::Time::unscaledTimeAsDouble();
    // The demo's script counts from the level's start.
    if (demo_ && !levelScript_.empty()) PlayInputScript(t_, levelScript_);
  });
}

// The handler holds this, so it has to go before the run does.
DefaultRun::~DefaultRun() { engine::SceneManager::sceneLoaded().Remove(levelWatch_); }

void DefaultRun::OpenMenu() {
  Boot(t_, kMainMenu);
  // The menu's continue button asks for the player's progress: the progress service starts.
  t_.Line("play", "the main menu asks for the player's progress");
  // Called for its effect, not its result: the menu branches wait until ProgressRecords() gives a
  // service.
  game::AppBootstrap::Instance();
}

void DefaultRun::PlayDemo(std::string levelScript) {
  demo_ = true;
  levelScript_ = std::move(levelScript);
}

void DefaultRun::AnswerConsent() {
  game::UiPanelService* panels = game::UiPanelManager::Instance();
  auto* dialog = panels ? dynamic_cast<game::ConsentDialog*>(panels->GetOpenPanel(kConsentPanel)) : nullptr;
  // answered() keeps the dialog from being answered a second time while it is still open.
  if (!dialog || !dialog->IsVisible() || dialog->answered()) return;
  t_.Line("play", std::string("the player answers the analytics question: ") + (consent_ ? "yes" : "no"));
  dialog->Answer(consent_);
}

// Acts before the world moves, so the screens are judged as the previous frame left them.
// ActOnScreen() is virtual, and a derived run such as CampaignRun puts its own choices in here.
void DefaultRun::Step() {
  AnswerConsent();
  if (demo_) ActOnScreen();
  engine::World::Step();
}

namespace {

constexpr double kReactionSeconds = 0.5;
// Seconds after Level 1's start: the player has landed on the exit gate, walked on it, and the friend
// who joined there has fought the monster that came after them.
// The shaft's north edge: south of it, with the exit gate open, the player drops onto the exit.
constexpr float kShaftNorthEdge = 5.f;
// How near the player comes to take an item.
constexpr float kReach = 3.f;
// Seconds the player reads a hint before closing it; the script closes its own hints sooner.
constexpr double kHintReadSeconds = 1.6;

template <class T>
T* FindInActiveScene() {
  for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
    if (T* found = root->GetComponentInChildren<T>(true)) return found;
  return nullptr;
}

engine::GameObject* SelectedObject() {
  engine::EventSystem* events = engine::EventSystem::current();
  return events ? events->currentSelectedGameObject() : nullptr;
}

}  // namespace

// True once the same name has been asked for over kReactionSeconds: first asked at 10.0 s it
// returns false, and from 10.5 s on it returns true. Only one name is remembered, so asking for
// two different ones in turn restarts the time on each call and neither would come true.
bool DefaultRun::Seen(const char* what) {
  const double now = engine::Time::unscaledTimeAsDouble();
  if (seenWhat_ != what) {
    seenWhat_ = what;
    seenSince_ = now;
    return false;
  }
  return now - seenSince_ >= kReactionSeconds;
}

void DefaultRun::Press(engine::GameObject* control, const std::string& says) {
  // Nothing is recorded for a null control, so a caller whose button was not found simply tries
  // again on a later frame.
  if (!control) return;
  // Recorded before the control fires, so that a scene load caused directly by the press can still
  // clear it. Set afterwards, it would block the player in the new scene.
  lastDone_ = says;
  seenWhat_.clear();
  if (SelectedObject() == control) {
    t_.Line("play", "the player presses " + says + " (menu input on the selected control)");
    engine::InputModule::Submit(control);
    return;
  }
  t_.Line("play", "the player clicks " + says);
  // The click needs a Button on the control object itself; its children are not searched.
  if (auto* button = control->GetComponent<engine::Button>()) button->Press();
}

void DefaultRun::ActOnScreen() {
  game::UiPanelService* panels = game::UiPanelManager::Instance();
  if (!panels || panels->GetOpenPanel(kConsentPanel)) return;  // the analytics question comes first
  if (auto* question = dynamic_cast<game::ConfirmPopupScreen*>(panels->GetOpenPanel(game::UiPanelIds::ConfirmPopup));
      question && question->IsVisible() && question->showDone() && !question->hiding()) {
    // The "Yes" test stops a second press while the answered popup is still on screen.
    if (!Seen("question") || lastDone_ == "Yes") return;
    t_.Line("play", "the player reads the question: " + question->request().message);
    Press(question->confirmButton() ? question->confirmButton()->gameObject() : nullptr, "Yes");
    return;
  }
  const std::string scene = engine::SceneManager::GetActiveScene().name();
  if (scene == "MainMenu") {
    auto* menu = FindInActiveScene<game::MainMenuScreen>();
    // A non-empty lastDone_ means the player has already acted in this scene. The same test guards
    // the tile and continue branches below.
    if (!menu || !menu->showDone() || !game::screens::ProgressRecords() || !lastDone_.empty()) return;
    if (!Seen("menu") || !menu->newGameButton()) return;
    Press(menu->newGameButton()->gameObject(), "New game");
  } else if (scene == "LevelSelect") {
    auto* select = FindInActiveScene<game::LevelSelectMenu>();
    if (!select || select->tiles().empty() || !lastDone_.empty()) return;
    game::LevelSelectTile* first = select->tiles().front().get();
    if (!first || !Seen("level select")) return;
    Press(first->gameObject(), "Level 1's tile");
  } else if (scene == "Loading") {
    auto* loading = FindInActiveScene<game::LoadingScreen>();
    if (!loading || !loading->ready() || !lastDone_.empty() || !loading->continueButton()) return;
    if (!Seen("continue")) return;
    Press(loading->continueButton()->gameObject(), "continue: level 1 is ready");
  } else if (scene == "Level_1") {
    ActInLevel();
  }
}

namespace {

// A button of the screen found by its object's name.
engine::GameObject* ButtonNamed(engine::Component* screen, std::string_view name) {
  // The first match wins. A null result can go straight into Press(), which ignores it.
  for (engine::Button* b : screen->gameObject()->GetComponentsInChildren<engine::Button>(false))
    if (b->gameObject()->name() == name) return b->gameObject();
  return nullptr;
}

// The message box the spawner placed where a monster died; null while there is none.
game::Match3MessageBox* PlacedBox() {
  // The pool also holds boxes that are not in use, so the first one that is active and enabled is
  // taken as the placed one.
  auto* spawner = dynamic_cast<game::Match3MessageSpawner*>(game::GameServices::Get(game::GameServiceId::PositionalCues));
  game::AddressablePool<game::Match3MessageBox>* pool = spawner ? spawner->pool() : nullptr;
  if (!pool) return nullptr;
  for (int i = 0; i < pool->size(); ++i)
    if (game::Match3MessageBox* box = pool->ItemAt(i); box && box->isActiveAndEnabled()) return box;
  return nullptr;
}

engine::GameObject* PlayerObject() {
  engine::Component* player = game::PlayerInstance::Component();
  return player ? player->gameObject() : nullptr;
}

}  // namespace

// Holds the one movement key that brings the player closest to the target (w is +z, d is +x).
void DefaultRun::WalkTowards(const engine::Vector3& target, const char* what) {
  engine::GameObject* player = PlayerObject();
  engine::Keyboard* keyboard = engine::Keyboard::current();
  if (!player || !keyboard) return;
  // A screen still holding the menu map would swallow the key.
  auto* input = FindInActiveScene<engine::PlayerInput>();
  engine::InputActionMap* map = input ? input->currentActionMap() : nullptr;
  // While another action map is active the player waits. "wait" is a marker in walkKey_ and not a
  // key; it also keeps the debug line from being written on every frame.
  if (!map || map->name() != input->defaultActionMap()) {
    if (walkKey_ != "wait") t_.Line("debug", std::string("waiting, map ") + (map ? map->name() : "none"));
    walkKey_ = "wait";
    return;
  }
  const engine::Vector3 from = player->transform()->position();
  const float dx = target.x - from.x, dz = target.z - from.z;
  // The longer axis wins and a tie goes to z. From (1, 0, 9) to (0, 0, 2), dx is -1 and dz is -7,
  // so "s" is held. The choice is made anew on each call, so the key changes when the other axis
  // becomes the longer one.
  const char* key = std::fabs(dz) >= std::fabs(dx) ? (dz > 0 ? "w" : "s") : (dx > 0 ? "d" : "a");
  // A key counts as held until its release is queued, so nothing is sent while the choice stays
  // the same. On a change, StopWalking() releases the old key before the new one goes down.
  if (walkKey_ == key) return;
  StopWalking();
  walkKey_ = key;
  t_.Line("play", fmt::format("the player walks to {} (holds {})", what, key));

  if (engine::InputControl* c = keyboard->TryGetChildControl(key)) engine::InputSystem::QueueDeltaStateEvent(c, 1.f);
}

// The healing zone the player stands in and the extinguisher within reach: the player takes them (the
// scene's prompt wiring, mode 2 collects).
void DefaultRun::UseRoadObjects() {
  engine::GameObject* player = PlayerObject();
  if (!player) return;
  // The flags make each item a single pickup, and they are set before Show() so the next frame
  // does not take it again. The zone decides by itself that the player has entered.
  if (!zoneUsed_)
    if (auto* zone = FindInActiveScene<game::MessageZone>(); zone && zone->entered()) {
      zoneUsed_ = true;
      t_.Line("play", "the player takes the healing item of " + zone->name());
      zone->Show(1);
      zone->Show(2);
    }
  if (!hostUsed_)
    if (auto* host = FindInActiveScene<game::NoticeKind4Host>();
        host && engine::Vector3::Distance(host->transform()->position(), player->transform()->position()) < kReach) {
      hostUsed_ = true;
      t_.Line("play", "the player takes the fire extinguisher of " + host->name());
      host->Show(1);
      host->Show(2);
    }
}

void DefaultRun::StopWalking() {
  if (walkKey_.empty()) return;
  // The marker stands for no key, so there is no release to queue.
  if (walkKey_ == "wait") {
    walkKey_.clear();
    return;
  }
  if (engine::Keyboard* keyboard = engine::Keyboard::current())
    if (engine::InputControl* c = keyboard->TryGetChildControl(walkKey_)) engine::InputSystem::QueueDeltaStateEvent(c, 0.f);
  walkKey_.clear();
}

namespace {
}  // namespace

// Works as a sequence that is run from the top on each frame. An open hint stops everything else,
// and until the message box has been used nothing past it is reached. After that come the walk
// back, the shop and the puzzle.
void DefaultRun::ActInLevel() {
  game::UiPanelService* panels = game::UiPanelManager::Instance();
  if (!panels) return;
  if (CloseHint(panels)) return;
  UseRoadObjects();
  if (!puzzleOpened_) {
    UseMessageBox(panels);
    return;
  }
  // The walk back waits until the puzzle screen is closed and the box is gone, since the puzzle
  // still has to be played after puzzleOpened_ is set.
  if (!walkedBack_ && !panels->GetOpenPanel(game::UiPanelIds::Match3Screen) && !PlacedBox()) {
    // The box has flown away: the player walks back to the shaft, where the exit waits.
    if (engine::GameObject* player = PlayerObject(); player && player->transform()->position().z > kShaftNorthEdge) {
      WalkTowards(engine::Vector3{0.f, 0.f, 2.f}, "the shaft");
      return;
    }
    StopWalking();
    walkedBack_ = true;
  }
  // Goes before the puzzle, and a true result ends the frame's turn.
  if (VisitShop(panels)) return;
  PlayPuzzle(panels);
}

bool DefaultRun::CloseHint(game::UiPanelService* panels) {
  // A hint that the script did not close: the player reads it and closes it (it answers after 1 s).
  if (auto* hint = dynamic_cast<game::UiScreen*>(panels->GetOpenPanel(game::UiPanelIds::TutorialPopup))) {
    // True even while the hint is still appearing, so the callers do not walk or press underneath
    // it.
    if (!hint->IsVisible() || !hint->showDone()) return true;
    // A negative hintSeenAt_ means no hint is being timed. A hint first ready at 20.0 s is closed
    // from 21.6 s on.
    if (hintSeenAt_ < 0.0) hintSeenAt_ = engine::Time::unscaledTimeAsDouble();
    if (engine::Time::unscaledTimeAsDouble() - hintSeenAt_ < kHintReadSeconds) return true;
    // Reset before the press, so the next hint gets its full reading time. If this one stays open,
    // it is timed afresh and pressed again.
    hintSeenAt_ = -1.0;
    Press(ButtonNamed(hint, "Close"), "close on the hint");
    return true;
  }
  hintSeenAt_ = -1.0;
  return false;
}

// True means the box still needs the player, and the caller should do nothing else in this frame.
bool DefaultRun::UseMessageBox(game::UiPanelService* panels) {
  if (puzzleOpened_) return false;
  // A monster's death placed the message box: the player walks to it and uses it.
  game::Match3MessageBox* box = PlacedBox();
  if (!box) return false;
  // The walk ends when the box's prompt becomes active, not at a distance measured here.
  if (!box->prompt || !box->prompt->activeSelf()) {
    WalkTowards(box->transform()->position(), "the message box");
    return true;
  }
  StopWalking();
  // The prompt's hint pauses the game first; it is closed above.
  if (panels->GetOpenPanel(game::UiPanelIds::TutorialPopup)) return true;
  if (!Seen("box prompt")) return true;
  // Set before the prompt is used, so the box is used once; from here on this method returns false
  // at its first line.
  puzzleOpened_ = true;
  t_.Line("play", "the player uses the message box (prompt mode 2)");
  box->ShowPrompt(2);
  return true;
}

// True as long as the puzzle screen is open, even when there is nothing to press, so the callers
// leave the rest of the level alone.
bool DefaultRun::PlayPuzzle(game::UiPanelService* panels) {
  auto* screen = dynamic_cast<game::Match3Screen*>(panels->GetOpenPanel(game::UiPanelIds::Match3Screen));
  if (!screen) return false;
  if (!screen->isShown() || screen->closing()) return true;
  switch (screen->state()) {
    case game::Match3Screen::Intro:
      if (Seen("introduction")) Press(ButtonNamed(screen, "Intro"), "the introduction's next page");
      return true;
    case game::Match3Screen::Ready:
      if (Seen("ready")) Press(ButtonNamed(screen, "StartButton"), "start");
      return true;
    case game::Match3Screen::Playing: {
      game::Match3Game* g = screen->game();
      game::Match3Board* board = g ? g->board() : nullptr;
      // Press() clears the timer, so each glyph waits for its own reaction time and the presses
      // come at least half a second apart.
      if (!board || !Seen("glyphs")) return true;
      for (const game::Match3Group& group : g->roundCounter()->Targets())
        for (game::Match3Glyph* glyph : group) {
          if (glyph->IsFound()) continue;
          // The target is looked up by identity among the board's views, so it is found wherever
          // it now sits. Views that are animating are skipped, and if no target can be pressed the
          // search runs again on the next frame.
          for (int r = 0; r < game::Match3GlyphGrid::kRows; ++r)
            for (int c = 0; c < game::Match3GlyphGrid::kColumns; ++c)
              if (game::Match3GlyphView* v = board->view(r, c); v && v->glyph() == glyph && !v->IsAnimating()) {
                Press(v->gameObject(), "the glyph at " + glyph->coord().ToString());
                return true;
              }
        }
      return true;
    }
    case game::Match3Screen::Message:
    case game::Match3Screen::Reward:
      // Two names are used for the two states, so going from the message to the reward starts a
      // new wait.
      if (Seen(screen->state() == game::Match3Screen::Message ? "message" : "reward"))
        Press(ButtonNamed(screen, "Next"), screen->state() == game::Match3Screen::Message ? "next" : "collect");
      return true;
    default:
      return true;
  }
}

// Once the level is complete, the player looks into the upgrade shop and closes it again.
bool DefaultRun::VisitShop(game::UiPanelService* panels) {
  // Comes before the shopVisited_ test, because that flag is set when the shop is opened and the
  // shop still has to be closed afterwards.
  if (auto* shop = dynamic_cast<game::CloseButtonScreen*>(panels->GetOpenPanel(game::UiPanelIds::ButtonPanel));
      shop && shop->IsVisible() && shop->showDone()) {
    if (Seen("shop") && lastDone_ != "close the shop")
      Press(shop->button() ? shop->button()->gameObject() : nullptr, "close the shop");
    return true;
  }
  if (shopVisited_) return false;
  auto* complete = dynamic_cast<game::LevelCompleteScreen*>(panels->GetOpenPanel(game::UiPanelIds::LevelComplete));
  if (!complete || !complete->IsVisible() || !complete->showDone()) return false;
  engine::Button* next = complete->nextButton();
  // False while the reaction time runs, so the turn passes to PlayPuzzle(). With no puzzle screen
  // open that one asks Seen() nothing, and the time keeps counting.
  if (!next || !next->gameObject()->activeInHierarchy() || !Seen("level complete")) return false;
  engine::GameObject* upgrades = ButtonNamed(complete, "Upgrades");
  if (!upgrades) return false;
  // Set only once the Upgrades button has been found, so a screen without it is looked at again on
  // the next frame.
  shopVisited_ = true;
  Press(upgrades, "Upgrades");
  return true;
}

bool DefaultRun::StartLevel() {
  loader_ = dynamic_cast<game::SceneLoader*>(game::SceneLoader::Instance());
  if (!loader_) return false;
  ready_ = false;
  // Subscribed before the load is asked for, so a ready signal cannot come before anyone listens.
  readyWatch_ = game::SceneLoader::SceneReady.Subscribe([this] { ready_ = true; });
  t_.Line("play", fmt::format("the player starts level 1 (build index {})", kFirstLevel));
  loader_->LoadSceneWithLoadingScreen(kFirstLevel);
  return true;
}

void DefaultRun::Continue() {
  // Does nothing unless StartLevel() has found a loader. With no pending load the line reports 100
  // %; a progress of 0.9 shows as 90 %.
  if (!loader_) return;
  auto pending = loader_->pendingLoad();
  t_.Line("play", fmt::format("level 1 ready ({:.0f} %), the player continues", pending ? pending->progress() * 100 : 100.f));
  loader_->AllowActivation();
}

void RunDefault(Transcript& t, int totalFrames, bool consent, const std::string& levelScript) {
  DefaultRun run(t, consent);
  // Has to come before OpenMenu() and the first Step(), as the scene handler needs the script by
  // the time Level 1 loads.
  run.PlayDemo(levelScript);
  run.OpenMenu();
  while (engine::Time::frameCount() < totalFrames && !engine::World::quitting()) run.Step();
  engine::GameObject* selected = SelectedObject();
  std::string what = "nothing";
  if (selected) {
    // The parent's name is put in front to tell controls with equal names apart, as in
    // 'Panel/Close'.
    engine::Transform* parent = selected->transform()->parent();
    what = "'" + (parent ? parent->gameObject()->name() + "/" : std::string()) + selected->name() + "'";
  }
  t.Line("play", "the run ends in " + engine::SceneManager::GetActiveScene().name() + " with " + what + " selected");
}

}  // namespace app
