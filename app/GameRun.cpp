#include "app/GameRun.h"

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
#include "ui/ConsentDialog.h"
#include "ui/UiPanelManager.h"

namespace app {

namespace {
constexpr int kConsentPanel = 20;

int FramesPerSecond() { return static_cast<int>(1.f / engine::World::FrameStep() + 0.5f); }
}  // namespace

void StartGame(const std::string& dataFolder, int seed) {
  engine::Application::SetDataFolder(dataFolder);
  engine::Application::set_isPlaying(true);
  engine::Debug::set_consoleEnabled(false);
  RegisterGameTypes();
  engine::World::Reset();
  engine::PlayerPrefs::Reload();
  engine::Random::InitState(seed);
  // The list-shuffling helpers draw from their own generator: a run repeats with its seed.
  game::SceneUtility::ReseedSharedRandom(seed);
  // The wall clock of the game (cooldowns, the popup's close delay) follows the simulated time; the
  // frame's time is kept where any thread may read it.
  static std::atomic<double> simulated{0.0};
  static int clockHook = 0;
  simulated.store(engine::Time::unscaledTimeAsDouble());
  engine::World::RemoveHook(clockHook);
  clockHook = engine::World::AddHook(engine::World::Phase::FrameStart, [] { simulated.store(engine::Time::unscaledTimeAsDouble()); });
  const auto start = std::chrono::system_clock::now();
  engine::DateTime::SetNowSource([start] {
    return start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                       std::chrono::duration<double>(simulated.load()));
  });
}

void PlayInputScript(Transcript& t, const std::string& path) {
  engine::InputScript script = engine::InputScript::Load(path);
  t.Line("play", fmt::format("input script {}: {} events over {:.2f} s{}", path, script.events().size(),
                             script.duration(),
                             script.ok() ? "" : fmt::format(", {} bad lines skipped", script.errors().size())));
  engine::InputScriptPlayer::Start(std::move(script));
}

std::string DefaultInputScript() { return engine::Application::assetsPath() + "/input/demo.input"; }

void Boot(Transcript& t, int firstScene, const std::string& firstName, const std::function<void()>& beforeScene) {
  engine::RuntimeInitialize::RunBeforeFirstScene();
  if (beforeScene) beforeScene();
  const engine::Scene s = firstName.empty() ? engine::SceneManager::LoadSceneNow(firstScene)
                                            : engine::SceneManager::LoadSceneNow(firstName);
  engine::RuntimeInitialize::RunAfterFirstScene();
  std::string persistent;
  for (engine::GameObject* go : engine::Scene(engine::World::persistentScene()).GetRootGameObjects())
    persistent += (persistent.empty() ? "" : ", ") + go->name();
  t.Line("play", fmt::format("booted into {}; persistent objects: {}", s.IsValid() ? s.name() : "nothing",
                             persistent.empty() ? "none" : persistent));
}

void RunUntil(Transcript& t, int frames, bool consent) {
  DefaultRun run(t, consent);
  while (engine::Time::frameCount() < frames && !engine::World::quitting()) run.Step();
}

bool InBuild(int buildIndex) {
  for (const engine::BuildScene& b : engine::SceneManager::buildList())
    if (b.buildIndex == buildIndex) return true;
  return false;
}

std::string BuiltLevels() {
  std::string out;
  for (const engine::BuildScene& b : engine::SceneManager::buildList())
    if (b.buildIndex >= kFirstLevel) out += (out.empty() ? "" : ", ") + std::to_string(b.buildIndex - kFirstLevel + 1);
  return out.empty() ? "none" : out;
}

DefaultRun::DefaultRun(Transcript& t, bool consent) : t_(t), consent_(consent) {}

void DefaultRun::OpenMenu() {
  Boot(t_, kMainMenu);
  // The menu's continue button asks for the player's progress: the progress service starts.
  t_.Line("play", "the main menu asks for the player's progress");
  game::AppBootstrap::Instance();
}

void DefaultRun::AnswerConsent() {
  game::UiPanelService* panels = game::UiPanelManager::Instance();
  auto* dialog = panels ? dynamic_cast<game::ConsentDialog*>(panels->GetOpenPanel(kConsentPanel)) : nullptr;
  if (!dialog || !dialog->IsVisible() || dialog->answered()) return;
  t_.Line("play", std::string("the player answers the analytics question: ") + (consent_ ? "yes" : "no"));
  dialog->Answer(consent_);
}

void DefaultRun::Step() {
  AnswerConsent();
  engine::World::Step();
}

bool DefaultRun::StartLevel() {
  loader_ = dynamic_cast<game::SceneLoader*>(game::SceneLoader::Instance());
  if (!loader_) return false;
  ready_ = false;
  readyWatch_ = game::SceneLoader::SceneReady.Subscribe([this] { ready_ = true; });
  t_.Line("play", fmt::format("the player starts level 1 (build index {})", kFirstLevel));
  loader_->LoadSceneWithLoadingScreen(kFirstLevel);
  return true;
}

void DefaultRun::Continue() {
  if (!loader_) return;
  auto pending = loader_->pendingLoad();
  t_.Line("play", fmt::format("level 1 ready ({:.0f} %), the player continues", pending ? pending->progress() * 100 : 100.f));
  loader_->AllowActivation();
}

void RunDefault(Transcript& t, int totalFrames, bool consent) {
  DefaultRun run(t, consent);
  // Frames until `done` holds; false when the budget is spent or the application quits first.
  auto runWhile = [&](int frames, auto done) {
    while (!done()) {
      if (engine::Time::frameCount() >= frames || engine::World::quitting()) return false;
      run.Step();
    }
    return true;
  };
  const auto never = [] { return false; };
  run.OpenMenu();
  const int menuUntil = std::min(totalFrames, engine::Time::frameCount() + 2 * FramesPerSecond());
  if (!runWhile(menuUntil, never) && engine::Time::frameCount() >= totalFrames) return;
  if (!run.StartLevel()) return;
  if (!runWhile(totalFrames, [&] { return run.levelReady(); })) return;
  run.Continue();
  runWhile(totalFrames, never);
}

}  // namespace app
