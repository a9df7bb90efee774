// play: boots the game headless, loads scenes and runs the frame loop, printing a transcript.
#include <fmt/format.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/GameTypes.h"
#include "app/PlayOptions.h"
#include "app/Transcript.h"
#include "core/GameManager.h"
#include "core/SceneLoader.h"
#include "persistence/AppBootstrap.h"
#include "ui/ConsentDialog.h"
#include "ui/UiPanelManager.h"
#include "engine/core/Application.h"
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

bool InBuild(int buildIndex) {
  for (const engine::BuildScene& b : engine::SceneManager::buildList())
    if (b.buildIndex == buildIndex) return true;
  return false;
}

// The level numbers of the build list, e.g. "1, 2".
std::string BuiltLevels() {
  std::string out;
  for (const engine::BuildScene& b : engine::SceneManager::buildList())
    if (b.buildIndex >= kFirstLevel) out += (out.empty() ? "" : ", ") + std::to_string(b.buildIndex - kFirstLevel + 1);
  return out.empty() ? "none" : out;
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
  app::PlayOptions options;
  if (const std::optional<int> exitCode = app::ParsePlayOptions(argc, argv, options, std::cout, std::cerr))
    return *exitCode;
  const std::string& scene = options.scene;
  const int level = options.level;
  const int frames = options.frames;
  const float seconds = options.seconds;
  const std::string& data = options.data;
  const int seed = options.seed;
  const std::string& logLevel = options.logLevel;
  const std::string& consent = options.consent;
  std::string input = options.input;

  // A level or scene missing from the build is refused before anything starts.
  if (level > 0 && !InBuild(level + kFirstLevel - 1)) {
    std::fprintf(stderr, "play: level %d is not in the build (levels in the build: %s)\n", level, BuiltLevels().c_str());
    return 1;
  }
  if (!scene.empty()) {
    if (options.sceneIndex ? !InBuild(*options.sceneIndex) : !engine::SceneManager::FindBuildScene(scene)) {
      std::fprintf(stderr, "play: scene %s is not in the build\n", scene.c_str());
      return 1;
    }
  }

  engine::Application::SetDataFolder(data);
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
    Boot(*transcript, level + kFirstLevel - 1, {});
    RunWhile(total, consent == "yes", *transcript, [] { return false; });
  } else if (!scene.empty()) {
    if (options.sceneIndex) Boot(*transcript, *options.sceneIndex, {});
    else Boot(*transcript, 0, scene);
    RunWhile(total, consent == "yes", *transcript, [] { return false; });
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
