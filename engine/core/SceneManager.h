#pragma once
// Loading and unloading scenes by build index or name, directly or over several frames.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace engine {

class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return isDone_; }
  bool allowSceneActivation() const { return allowSceneActivation_; }
  void set_allowSceneActivation(bool v) { allowSceneActivation_ = v; }
  int priority = 0;
  // Raised once when the operation completes (right away if it already has).
  int AddCompletedListener(std::function<void(AsyncOperation&)> fn);
  Event<AsyncOperation&>& completed() { return completed_; }
  // The scene an operation loaded (invalid until done or when it failed).
  Scene scene() const { return scene_; }
  bool failed() const { return failed_; }

 private:
  friend class SceneManager;
  friend class Resources;
  void Finish(Scene s, bool failed);
  float progress_ = 0.f;
  bool isDone_ = false;
  bool allowSceneActivation_ = true;
  bool failed_ = false;
  Scene scene_;
  Event<AsyncOperation&> completed_;
};

struct BuildScene {
  int buildIndex = -1;
  std::string name;
  std::string path;  // relative to the assets folder
};

class SceneManager {
 public:
  // Both forms load at the start of the next frame, as the engine does.
  static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static void LoadScene(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view nameOrPath,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

  static Scene GetActiveScene();
  static bool SetActiveScene(Scene scene);
  static Scene GetSceneByBuildIndex(int buildIndex);
  static Scene GetSceneByName(std::string_view name);
  static Scene GetSceneAt(int index);
  static int sceneCount();
  static int sceneCountInBuildSettings();

  static Event<Scene, LoadSceneMode>& sceneLoaded();
  static Event<Scene>& sceneUnloaded();
  static Event<Scene, Scene>& activeSceneChanged();

  // The build list (assets/build.json by default); read on first use.
  static bool LoadBuildList(const std::string& relativePath = "build.json");
  static const std::vector<BuildScene>& buildList();
  static const BuildScene* FindBuildScene(int buildIndex);
  static const BuildScene* FindBuildScene(std::string_view nameOrPath);

  // Loads now, outside the frame loop (start-up and tests). Invalid scene on failure.
  static Scene LoadSceneNow(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static Scene LoadSceneNow(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
  // A scene document built in memory (tests and tools).
  static Scene LoadSceneDocument(const nlohmann::ordered_json& doc, const std::string& name, int buildIndex = -1,
                                 LoadSceneMode mode = LoadSceneMode::Single);
  // A scene file that is not in the build list (build index -1).
  static Scene LoadSceneFile(const std::string& relativePath, LoadSceneMode mode = LoadSceneMode::Single);

  // Frame loop: pending loads and asynchronous operations advance here.
  static void ProcessPending();
  static void ResetState();
  static bool busy();
};

}  // namespace engine
