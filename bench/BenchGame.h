#pragma once
// A game started for one benchmark as `play` starts it: a fresh data folder, the transcript (its
// lines to /dev/null unless BENCH_TRANSCRIPT is set; its error count is what matters) and the run,
// torn down in the order the engine needs and the folder removed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameRun.h"
#include "app/Transcript.h"
#include "engine/core/World.h"

namespace bench {

struct BenchGame {
  std::string data;
  std::FILE* quiet = nullptr;
  std::unique_ptr<app::Transcript> transcript;
  std::unique_ptr<app::DefaultRun> run;  // made by the benchmark once its scene is chosen

  // `folder` is a mkdtemp pattern ("/tmp/name_XXXXXX"); `fallback` names the folder if it fails.
  BenchGame(std::string folder, const char* fallback) {
    data = mkdtemp(folder.data()) ? folder : fallback;
    quiet = std::getenv("BENCH_TRANSCRIPT") ? nullptr : std::fopen("/dev/null", "w");
    app::StartGame(data, 1);
    transcript = std::make_unique<app::Transcript>(quiet ? quiet : stderr, engine::LogType::Error);
  }
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;
  ~BenchGame() {
    engine::World::Shutdown();
    run.reset();
    transcript.reset();
    engine::World::Reset();
    if (quiet) std::fclose(quiet);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }

  void StartRun() { run = std::make_unique<app::DefaultRun>(*transcript, true); }
};

}  // namespace bench
