#pragma once
// The game's start-up and the default run, shared by `play` and the benchmarks: what runs here is
// what a player's run does.
#include <functional>
#include <string>

#include "app/Transcript.h"
#include "core/HubEvent.h"

namespace game {
class SceneLoader;
}

namespace app {

inline constexpr int kMainMenu = 1;
inline constexpr int kLoading = 3;
inline constexpr int kFirstLevel = 4;  // level n sits at build index n + 3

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

// The default run, a step at a time: the main menu, then Level 1 through the loading scene, as the
// menu's start button and the loading screen's continue button drive it.
class DefaultRun {
 public:
  DefaultRun(Transcript& t, bool consent);
  DefaultRun(const DefaultRun&) = delete;
  DefaultRun& operator=(const DefaultRun&) = delete;

  // Boots into the main menu; the menu asks for the player's progress.
  void OpenMenu();
  // One frame: the player answers the analytics question while it is open, then the engine steps.
  void Step();
  // The start button. False when there is no scene loader.
  bool StartLevel();
  // Level 1 is loaded and waits for the player (or is running, after Continue).
  bool levelReady() const { return ready_; }
  // The continue button of the loading screen.
  void Continue();

 private:
  void AnswerConsent();

  Transcript& t_;
  bool consent_;
  bool ready_ = false;
  game::SceneLoader* loader_ = nullptr;
  game::HubSubscription readyWatch_;
};

// The whole default run within `totalFrames` frames: two seconds of menu, then Level 1.
void RunDefault(Transcript& t, int totalFrames, bool consent);

}  // namespace app
