// play: boots the game headless, loads scenes and runs the frame loop, printing a transcript.
#include <fmt/format.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/CampaignRun.h"
#include "app/GameRun.h"
#include "app/PlayOptions.h"
#include "app/Transcript.h"
#include "core/GameManager.h"
#include "persistence/AnalyticsService.h"
#include "persistence/AppBootstrap.h"
#include "engine/core/Files.h"
#include "engine/core/GameObject.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

engine::LogType ParseLevel(const std::string& s) {
  if (s == "error") return engine::LogType::Error;
  if (s == "warning") return engine::LogType::Warning;
  return engine::LogType::Log;
}

}  // namespace

int main(int argc, char** argv) {
  app::PlayOptions options;
  if (const std::optional<int> exitCode = app::ParsePlayOptions(argc, argv, options, std::cout, std::cerr))
    return *exitCode;
  const std::string& scene = options.scene;
  const int level = options.level;
  const std::string& data = options.data;
  const bool consent = options.consent == "yes";
  std::string input = options.input;

  // A level or scene missing from the build is refused before anything starts.
  if (level > 0 && !app::InBuild(level + app::kFirstLevel - 1)) {
    std::fprintf(stderr, "play: level %d is not in the build (levels in the build: %s)\n", level,
                 app::BuiltLevels().c_str());
    return 1;
  }
  if (!scene.empty()) {
    if (options.sceneIndex ? !app::InBuild(*options.sceneIndex) : !engine::SceneManager::FindBuildScene(scene)) {
      std::fprintf(stderr, "play: scene %s is not in the build\n", scene.c_str());
      return 1;
    }
  }

  // One game per data folder: a second one would write over the first one's saves.
  if (const std::string busy = engine::files::LockFolder(data); !busy.empty()) {
    std::fprintf(stderr, "play: %s; not started\n", busy.c_str());
    return 1;
  }
  app::StartGame(data, options.seed);
  auto transcript = std::make_unique<app::Transcript>(stdout, ParseLevel(options.logLevel));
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
  // Progression events as the analytics kit sends them (level starts, completions, failures).
  const int analyticsWatch = game::AnalyticsService::EventSent().Add([&](const engine::AnalyticsEventRecord& e) {
    if (e.category == "progression") transcript->Line("analytics", "sent progression " + e.eventId);
  });
  const int fps = static_cast<int>(1.f / engine::World::FrameStep() + 0.5f);
  const float seconds = options.campaign && !options.secondsGiven ? app::kCampaignSeconds : options.seconds;
  const int total = options.frames > 0 ? options.frames : static_cast<int>(seconds * static_cast<float>(fps) + 0.5f);
  transcript->Line("play", fmt::format("data folder {}, seed {}, {} frames at {} fps", data, options.seed, total, fps));

  // The default run's player goes through the menus and plays Level 1 with the bundled script (its
  // times count from the level's start) unless a script is given, which plays from the start.
  if (!input.empty()) app::PlayInputScript(*transcript, input);
  bool unfinished = false;
  if (options.campaign) {
    unfinished = !app::RunCampaign(*transcript, total, consent, options.last);
  } else if (level > 0) {
    // The progress service starts with the level's first frame, before the level's characters (on the
    // menu's road it is up long before); characters scale to the player's level at their start.
    app::Boot(*transcript, level + app::kFirstLevel - 1, {}, [] { game::AppBootstrap::Instance(); });
    app::RunUntil(*transcript, total, consent);
  } else if (!scene.empty()) {
    // As for a level: the progress service is up before the scene's characters start.
    const auto progress = [] { game::AppBootstrap::Instance(); };
    if (options.sceneIndex) app::Boot(*transcript, *options.sceneIndex, {}, progress);
    else app::Boot(*transcript, 0, scene, progress);
    app::RunUntil(*transcript, total, consent);
  } else {
    app::RunDefault(*transcript, total, consent, input.empty() ? app::DefaultInputScript() : std::string());
  }

  engine::SceneManager::sceneLoaded().Remove(anchorWatch);
  game::AnalyticsService::EventSent().Remove(analyticsWatch);
  engine::World::Shutdown();
  engine::RuntimeInitialize::SetObserver(nullptr);
  hookTranscript = nullptr;
  transcript->Line("play", fmt::format("frames run: {} ({:.2f} s simulated), errors logged: {}",
                                       engine::Time::frameCount(), engine::Time::unscaledTime(), transcript->errors()));
  const int errors = transcript->errors();
  transcript.reset();
  engine::World::Reset();
  // A campaign that did not reach its last level is a failed run, as a run with errors is.
  return errors > 0 ? 2 : unfinished ? 3 : 0;
}
