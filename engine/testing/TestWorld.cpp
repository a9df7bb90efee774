/*
 * Gives a test its own temporary folders and puts shared engine state into a known condition, then
 * undoes much of that on destruction. The settings touched here belong to the whole process, so
 * two live instances would overwrite each other's paths, random seed and log switches.
 */
#include "engine/testing/TestWorld.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Archive.h"
#include "engine/core/LayerMask.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/math/Random.h"

namespace engine::test {

namespace fs = std::filesystem;

namespace {
// The counter is shared by all kinds, so process 4242 gets game-test-4242-data-0 and then
// game-test-4242-assets-1. Clearing the path first drops leftovers from an earlier process with
// the same id.
fs::path UniqueTemp(const char* kind) {
  static std::atomic<int> counter{0};
  fs::path p = fs::temp_directory_path() /
               ("game-test-" + std::to_string(::getpid()) + "-" + kind + "-" + std::to_string(counter++));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}
}  // namespace

TestWorld::TestWorld() {
  data_ = UniqueTemp("data");
  previousAssets_ = Application::assetsPath();
  Application::SetDataFolder(data_.string());
  Application::set_targetFrameRate(60);
  World::Reset();
  PlayerPrefs::Reload();
  Random::InitState(12345);
  Debug::set_logEnabled(true);
  Debug::set_consoleEnabled(false);
  log_ = std::make_unique<LogCapture>();
}

TestWorld::~TestWorld() {
  World::Reset();
  if (projectLayers_) LayerMask::ResetLayerNames();
  PlayerPrefs::Reload();
  Application::SetAssetsPath(previousAssets_);
  Application::set_targetFrameRate(-1);
  Screen::ResetSafeArea();
  log_.reset();
  Debug::set_consoleEnabled(true);
  // The error-code overloads keep a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(data_, ec);
  if (!assets_.empty()) fs::remove_all(assets_, ec);
}

bool TestWorld::UseProjectLayers() {
  const std::string current = Application::assetsPath();
  // UseTempAssets may have redirected the assets path, so the original is put back just for the
  // load.
  Application::SetAssetsPath(previousAssets_);
  const bool loaded = LayerMask::LoadLayerTable();
  Application::SetAssetsPath(current);
  // Stays true after a later failed load, so the destructor still restores the names.
  projectLayers_ = projectLayers_ || loaded;
  return loaded;
}

Scene TestWorld::LoadScene(std::string_view json, std::string name, int buildIndex, LoadSceneMode mode) {
  Json doc = Json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded()) {
    Debug::LogError("TestWorld::LoadScene: invalid JSON");
    return Scene();
  }
  return SceneManager::LoadSceneDocument(doc, name, buildIndex, mode);
}

void TestWorld::UseTempAssets() {
  if (assets_.empty()) assets_ = UniqueTemp("assets");
  Application::SetAssetsPath(assets_.string());
  World::Reset();
}

void TestWorld::WriteAsset(const std::string& relativePath, std::string_view text) {
  // The first write also resets the world through UseTempAssets, so write assets before spawning
  // objects.
  if (assets_.empty()) UseTempAssets();
  fs::path p = assets_ / relativePath;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

void TestWorld::WriteData(const std::string& relativePath, std::string_view text) {
  fs::path p = data_ / relativePath;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

}  // namespace engine::test
