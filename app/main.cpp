// play: boots the game headless, loads scenes and runs the frame loop, printing a transcript.
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/GameRun.h"
#include "app/Transcript.h"
#include "core/GameManager.h"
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

  app::StartGame(data, seed);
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
  if (input.empty() && demo) input = app::DefaultInputScript();
  if (!input.empty()) app::PlayInputScript(*transcript, input);
  if (level > 0) {
    app::Boot(*transcript, level + 3);
    app::RunUntil(total);
  } else if (!scene.empty()) {
    const bool numeric = scene.find_first_not_of("0123456789") == std::string::npos;
    if (numeric) app::Boot(*transcript, std::stoi(scene));
    else app::Boot(*transcript, 0, scene);
    app::RunUntil(total);
  } else {
    app::RunDefault(*transcript, total, consent == "yes");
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
