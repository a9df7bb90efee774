#pragma once
// Changes scenes. The loading-screen road: show the loading scene, let unused assets unload (at most
// five one-second real-time waits), wait 1.5 s, then load the target in the background with its
// activation held at 90 %; SceneReady tells the loading screen, AllowActivation lets it through.
// A build index the build does not list is refused with an error and the loader stays idle.
#include <memory>
#include <mutex>

#include "core/HubEvent.h"
#include "core/SceneNavigationService.h"
#include "core/Singleton.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Task.h"

namespace game {

class SceneLoader : public Singleton<SceneLoader, SceneNavigationService>, public SceneNavigationService {
 public:
  static constexpr int kLoadingScene = 3;
  static constexpr int kUnloadWaits = 5;
  static constexpr int kBackgroundDelayMs = 1500;

  // Raised once per background load, when it has reached 90 %.
  static inline HubEvent<> SceneReady{"SceneLoader.SceneReady"};

  void LoadScene(int buildIndex) override;
  void LoadSceneWithLoadingScreen(int buildIndex) override;
  int TargetSceneIndex() override { return targetIndex_; }
  void AllowActivation() override;
  // The direct load without the loading guard, at once.
  engine::Scene LoadSceneImmediate(int buildIndex);

  bool loading() const { return loading_; }
  std::shared_ptr<engine::AsyncOperation> pendingLoad() const;

  static void Reflect(engine::TypeBuilder<SceneLoader>& t);
  void OnDestroy() override;

 private:
  engine::IEnumerator LoadingFlow();
  engine::Task<> BackgroundLoad();
  engine::IEnumerator Readiness();
  void OnLoadCompleted(engine::AsyncOperation& op);
  void SetPending(std::shared_ptr<engine::AsyncOperation> op);
  static bool InBuild(int buildIndex);

  engine::WaitForSecondsRealtime wait_{1.0f};
  mutable std::mutex pendingMutex_;  // the routines and the continuations read and write it
  std::shared_ptr<engine::AsyncOperation> pendingLoad_;
  bool loading_ = false;
  std::shared_ptr<engine::AsyncOperation> unloadOperation_;
  int targetIndex_ = 0;
  engine::Coroutine flow_;
  int completedListener_ = 0;
};

}  // namespace game
