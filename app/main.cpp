// play: boots the game headless, loads scenes and runs the frame loop, printing a transcript.
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/GameTypes.h"
#include "app/Transcript.h"
#include "core/GameManager.h"
#include "core/SceneLoader.h"
#include "persistence/AppBootstrap.h"
#include "ui/ConsentDialog.h"
#include "ui/UiPanelManager.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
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

namespace {

constexpr int kMainMenu = 1;
constexpr int kLoading = 3;
constexpr int kFirstLevel = 4;  // level n sits at build index n + 3
constexpr int kConsentPanel = 20;

engine::LogType ParseLevel(const std::string& s) {
  if (s == "error") return engine::LogType::Error;
  if (s == "warning") return engine::LogType::Warning;
  return engine::LogType::Log;
}

// Runs until `frames` frames have passed or the application quits.
void RunUntil(int frames) {
  while (engine::Time::frameCount() < frames && !engine::World::quitting()) engine::World::Step();
}

// Application load: the load hooks around the first scene, as the engine runs them.
void Boot(app::Transcript& t, int firstScene, const std::string& firstName) {
  engine::RuntimeInitialize::RunBeforeFirstScene();
  const engine::Scene s = firstName.empty() ? engine::SceneManager::LoadSceneNow(firstScene)
                                            : engine::SceneManager::LoadSceneNow(firstName);
  engine::RuntimeInitialize::RunAfterFirstScene();
  std::string persistent;
  for (engine::GameObject* go : engine::Scene(engine::World::persistentScene()).GetRootGameObjects())
    persistent += (persistent.empty() ? "" : ", ") + go->name();
  t.Line("play", fmt::format("booted into {}; persistent objects: {}", s.IsValid() ? s.name() : "nothing",
                             persistent.empty() ? "none" : persistent));
}

// The player's side of the default run: answers the analytics question while it is open.
void AnswerConsent(app::Transcript& t, bool yes) {
  game::UiPanelService* panels = game::UiPanelManager::Instance();
  auto* dialog = panels ? dynamic_cast<game::ConsentDialog*>(panels->GetOpenPanel(kConsentPanel)) : nullptr;
  if (!dialog || !dialog->IsVisible() || dialog->answered()) return;
  t.Line("play", std::string("the player answers the analytics question: ") + (yes ? "yes" : "no"));
  dialog->Answer(yes);
}

// Runs frames until `done` holds, the frame budget is spent or the application quits.
template <class Done>
bool RunWhile(int frames, bool consent, app::Transcript& t, Done done) {
  while (!done()) {
    if (engine::Time::frameCount() >= frames || engine::World::quitting()) return false;
    AnswerConsent(t, consent);
    engine::World::Step();
  }
  return true;
}

// The default run: the main menu, then Level 1 through the loading scene, as the menu's start button
// and the loading screen's continue button would drive it.
void Demo(app::Transcript& t, int totalFrames, bool consent) {
  const int fps = static_cast<int>(1.f / engine::World::FrameStep() + 0.5f);
  Boot(t, kMainMenu, {});
  // The menu's continue button asks for the player's progress: the progress service starts.
  t.Line("play", "the main menu asks for the player's progress");
  game::AppBootstrap::Instance();
  const int menuUntil = std::min(totalFrames, engine::Time::frameCount() + 2 * fps);
  if (!RunWhile(menuUntil, consent, t, [] { return false; }) && engine::Time::frameCount() >= totalFrames) return;

  auto* loader = dynamic_cast<game::SceneLoader*>(game::SceneLoader::Instance());
  if (!loader) return;
  bool ready = false;
  game::HubSubscription readyWatch = game::SceneLoader::SceneReady.Subscribe([&] { ready = true; });
  t.Line("play", fmt::format("the player starts level 1 (build index {})", kFirstLevel));
  loader->LoadSceneWithLoadingScreen(kFirstLevel);
  if (!RunWhile(totalFrames, consent, t, [&] { return ready; })) return;
  auto pending = loader->pendingLoad();
  t.Line("play", fmt::format("level 1 ready ({:.0f} %), the player continues",
                             pending ? pending->progress() * 100 : 100.f));
  loader->AllowActivation();
  RunWhile(totalFrames, consent, t, [] { return false; });
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Runs the game headless, frame by frame, and prints what happens."};
  std::string scene;
  int level = 0;
  int frames = 0;
  float seconds = 15.f;
  std::string data = "data";
  int seed = 1;
  std::string logLevel = "log";
  std::string consent = "yes";
  std::string input;
  cli.add_option("--scene", scene, "Scene to load, by build index or name (default: the demo run)");
  cli.add_option("--level", level, "Level to load (1-38), instead of --scene")->check(CLI::Range(1, 38));
  cli.add_option("--frames", frames, "Frames to run (overrides --seconds)")->check(CLI::NonNegativeNumber);
  cli.add_option("--seconds", seconds, "Simulated seconds to run")->check(CLI::NonNegativeNumber);
  cli.add_option("--data", data, "Folder for saved progress and settings");
  cli.add_option("--seed", seed, "Seed of the random generators");
  cli.add_option("--log-level", logLevel, "Least severe log lines to print: log, warning, error")
      ->check(CLI::IsMember({"log", "warning", "error"}));
  cli.add_option("--input", input, "Input script to replay (see docs/INPUT.md); its times count from the start. The default run plays assets/input/demo.input");
  cli.add_option("--consent", consent, "The player's answer to the analytics question: yes or no")
      ->check(CLI::IsMember({"yes", "no"}));
  CLI11_PARSE(cli, argc, argv);

  engine::Application::SetDataFolder(data);
  if (const std::string busy = engine::files::LockFolder(data); !busy.empty()) {
    std::fprintf(stderr, "play: %s; not started\n", busy.c_str());
    return 1;
  }
  engine::Application::set_isPlaying(true);
  engine::Debug::set_consoleEnabled(false);
  app::RegisterGameTypes();
  engine::World::Reset();
  engine::PlayerPrefs::Reload();
  engine::Random::InitState(seed);

  auto transcript = std::make_unique<app::Transcript>(stdout, ParseLevel(logLevel));
  static app::Transcript* hookTranscript = nullptr;
  hookTranscript = transcript.get();
  engine::RuntimeInitialize::SetObserver([](std::string_view name) {
    if (hookTranscript) hookTranscript->Line("boot", "load hook " + std::string(name));
  });
  const int anchorWatch = engine::SceneManager::sceneLoaded().Add([&](engine::Scene s, engine::LoadSceneMode) {
    if (game::GameManager* gm = game::GameManager::Instance())
      transcript->Line("level", fmt::format("{} anchored by {} (level {})", s.name(), gm->gameObject()->name(),
                                            game::GameManager::CurrentLevelNumber()));
  });
  const int fps = static_cast<int>(1.f / engine::World::FrameStep() + 0.5f);
  const int total = frames > 0 ? frames : static_cast<int>(seconds * static_cast<float>(fps) + 0.5f);
  transcript->Line("play", fmt::format("data folder {}, seed {}, {} frames at {} fps", data, seed, total, fps));

  const bool demo = level == 0 && scene.empty();
  // The default run plays the bundled demo player unless a script is given.
  if (input.empty() && demo) input = engine::Application::assetsPath() + "/input/demo.input";
  if (!input.empty()) {
    engine::InputScript script = engine::InputScript::Load(input);
    transcript->Line("play", fmt::format("input script {}: {} events over {:.2f} s{}", input, script.events().size(),
                                         script.duration(),
                                         script.ok() ? "" : fmt::format(", {} bad lines skipped", script.errors().size())));
    engine::InputScriptPlayer::Start(std::move(script));
  }
  if (level > 0) {
    Boot(*transcript, level + 3, {});
    RunUntil(total);
  } else if (!scene.empty()) {
    const bool numeric = scene.find_first_not_of("0123456789") == std::string::npos;
    if (numeric) Boot(*transcript, std::stoi(scene), {});
    else Boot(*transcript, 0, scene);
    RunUntil(total);
  } else {
    Demo(*transcript, total, consent == "yes");
  }

  engine::SceneManager::sceneLoaded().Remove(anchorWatch);
  engine::World::Shutdown();
  engine::RuntimeInitialize::SetObserver(nullptr);
  hookTranscript = nullptr;
  transcript->Line("play", fmt::format("frames run: {} ({:.2f} s simulated), errors logged: {}",
                                       engine::Time::frameCount(), engine::Time::unscaledTime(), transcript->errors()));
  const int errors = transcript->errors();
  transcript.reset();
  engine::World::Reset();
  return errors > 0 ? 2 : 0;
}
