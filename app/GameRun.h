#pragma once
// The game's start-up and the default run, shared by `play` and the benchmarks: what runs here is
// what a player's run does.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Vector.h"

#include "app/Transcript.h"
#include "core/HubEvent.h"

namespace game {
class SceneLoader;
class UiPanelService;
}

namespace app {

inline constexpr int kMainMenu = 1;
inline constexpr int kLoading = 3;
inline constexpr int kFirstLevel = 4;  // level n sits at build index n + 3
inline constexpr int kLevelCount = 38;  // build indexes past the last level hold other scenes (test scenes)

// Whether the build list holds this build index.
bool InBuild(int buildIndex);
// The level numbers of the build list, e.g. "1, 2"; "none" when it holds no level.
std::string BuiltLevels();

// The engine in play mode with every game type and hook registered, a fresh world, the saved
// preferences of `dataFolder` and the random generators seeded.
void StartGame(const std::string& dataFolder, int seed);
// Starts replaying an input script (times count from the start); prints what it holds.
void PlayInputScript(Transcript& t, const std::string& path);
// The script the default run plays.
std::string DefaultInputScript();
// Application load: the load hooks around the first scene, as the engine runs them (a name, when
// given, wins over the build index).
// `beforeScene` runs once the runtime is initialised, just before the first scene loads.
void Boot(Transcript& t, int firstScene, const std::string& firstName = {},
          const std::function<void()>& beforeScene = {});
// Runs until `frames` frames have passed or the application quits; the player answers the
// analytics question whenever it is open.
void RunUntil(Transcript& t, int frames, bool consent);

// The default run, a step at a time. Boots into the main menu; with the demo player on, the player
// then plays through the menus as a person would, pressing the selected control with the menu input
// or clicking the control it wants: new game (confirming when a save offers continue), Level 1's
// tile on the level select, the intro cutscene watched to its end, continue on the loading screen;
// Level 1 is then played with the demo's input script, whose times count from the level's start.
class DefaultRun {
 public:
  DefaultRun(Transcript& t, bool consent);
  DefaultRun(const DefaultRun&) = delete;
  DefaultRun& operator=(const DefaultRun&) = delete;
  virtual ~DefaultRun();

  // Boots into the main menu; the menu asks for the player's progress.
  void OpenMenu();
  // The demo player takes over the menus; `levelScript` (may be empty) starts when Level 1 comes up.
  void PlayDemo(std::string levelScript);
  // One frame: the player answers the analytics question while it is open and, playing the demo,
  // acts on the screen it sees; then the engine steps.
  void Step();
  // The direct road (benchmarks): the start button. False when there is no scene loader.
  bool StartLevel();
  // Level 1 is loaded and waits for the player (or is running, after Continue).
  bool levelReady() const { return ready_; }
  // The continue button of the loading screen.
  void Continue();
  // Level 1 has been entered (its scene is loaded).
  bool inLevel() const { return inLevel_; }

 protected:
  // The demo player's look at the screen, once a frame.
  virtual void ActOnScreen();
  // True once the thing named `what` has been in view for the player's reaction time.
  bool Seen(const char* what);
  void Press(engine::GameObject* control, const std::string& says);
  Transcript& transcript() { return t_; }
  // The healing zone the player stands in and the extinguisher within reach, taken once a level;
  // ResetRoadObjects readies them for the next level.
  void UseRoadObjects();
  void ResetRoadObjects() { zoneUsed_ = hostUsed_ = puzzleOpened_ = false; }
  // A hint on the screen: the player reads it and closes it. True while one is open.
  bool CloseHint(game::UiPanelService* panels);
  // The message box a monster's death placed: the player walks to it and, once its prompt shows,
  // uses it (once a level). True while the player is busy with it.
  bool UseMessageBox(game::UiPanelService* panels);
  // The box has been used.
  bool puzzleOpened() const { return puzzleOpened_; }
  // The decoding puzzle's screen, played as a player does. True while it is open.
  bool PlayPuzzle(game::UiPanelService* panels);

 private:
  void AnswerConsent();
  bool VisitShop(game::UiPanelService* panels);
  // In Level 1: the message box's puzzle, opened where the road waits for it and played as a player does.
  void ActInLevel();
  // Holds the movement key towards the target (one key at a time); StopWalking lets it go.
  void WalkTowards(const engine::Vector3& target, const char* what);
  void StopWalking();

  Transcript& t_;
  bool consent_;
  bool ready_ = false;
  bool demo_ = false;
  bool inLevel_ = false;
  std::string levelScript_;
  std::string seenWhat_;
  double seenSince_ = 0.0;
  std::string lastDone_;
  double levelStart_ = 0.0;
  bool puzzleOpened_ = false;
  bool walkedBack_ = false;
  double hintSeenAt_ = -1.0;
  bool zoneUsed_ = false;
  bool hostUsed_ = false;
  std::string walkKey_;
  bool shopVisited_ = false;
  game::SceneLoader* loader_ = nullptr;
  game::HubSubscription readyWatch_;
  int levelWatch_ = 0;
};

// The whole default run within `totalFrames` frames: the demo player through the menus and Level 1.
void RunDefault(Transcript& t, int totalFrames, bool consent, const std::string& levelScript);

}  // namespace app
