#pragma once
// A fresh world per test: empty scene, own data folder, captured log, frame stepping.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace engine::test {

class TestWorld {
 public:
  TestWorld();
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  void Frames(int n = 1) { World::StepFrames(n); }
  void Seconds(float s) { World::StepSeconds(s); }

  GameObject* Spawn(std::string name = "Test") { return GameObject::Create(std::move(name)); }
  template <class T>
  T* Add(std::string name = "Test") {
    return GameObject::Create(std::move(name))->AddComponent<T>();
  }

  // Builds a scene from JSON text (the scene file format) and makes it active.
  Scene LoadScene(std::string_view json, std::string name = "TestScene", int buildIndex = -1,
                  LoadSceneMode mode = LoadSceneMode::Single);
  // Points the assets folder at a private temporary folder; WriteAsset fills it.
  void UseTempAssets();
  void WriteAsset(const std::string& relativePath, std::string_view text);
  void WriteData(const std::string& relativePath, std::string_view text);
  // Loads the project's layer table (layers.json of the assets folder the test started with); the
  // engine's built-in names come back when the world goes. False when the table does not load.
  bool UseProjectLayers();

  const std::filesystem::path& dataFolder() const { return data_; }
  const std::filesystem::path& assetsFolder() const { return assets_; }
  LogCapture& log() { return *log_; }

 private:
  std::filesystem::path data_;
  std::filesystem::path assets_;
  std::string previousAssets_;
  bool projectLayers_ = false;
  std::unique_ptr<LogCapture> log_;
};

}  // namespace engine::test
