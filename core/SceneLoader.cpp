/*
 * A load through the loading screen passes along a chain: LoadingFlow waits for the unload,
 * BackgroundLoad starts the held load, Readiness watches its progress, and OnLoadCompleted clears
 * up after activation. The steps share the target index, the pending operation and the loading
 * flag, which turns away new requests while it is set.
 */
#include "core/SceneLoader.h"

#include <chrono>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Debug.h"
#include "engine/core/GC.h"

namespace game {

bool SceneLoader::InBuild(int buildIndex) {
  if (engine::SceneManager::FindBuildScene(buildIndex)) return true;
  engine::Debug::LogError("SceneLoader: build index " + std::to_string(buildIndex) + " is not in the build");
  return false;
}

void SceneLoader::LoadScene(int buildIndex) {
  if (loading_) return;
  targetIndex_ = buildIndex;
  if (!InBuild(buildIndex)) return;
  loading_ = true;
  engine::SceneManager::LoadScene(buildIndex, engine::LoadSceneMode::Single);
  loading_ = false;
}

void SceneLoader::LoadSceneWithLoadingScreen(int buildIndex) {
  if (loading_) return;
  // Refused up front: a target missing from the build would leave the loading scene waiting forever.
  if (!InBuild(buildIndex) || !InBuild(kLoadingScene)) return;
  // Stored only after both checks, so a refused request keeps the earlier target.
  targetIndex_ = buildIndex;
  engine::SceneManager::LoadScene(kLoadingScene, engine::LoadSceneMode::Single);
  unloadOperation_ = engine::Resources::UnloadUnusedAssets();
  // The loading flag is not yet set during the unload waits, so a second request can arrive then;
  // it replaces the target and restarts the flow.
  if (flow_) StopCoroutine(flow_);
  flow_ = StartCoroutine("LoadingFlow");
}

void SceneLoader::AllowActivation() {
  if (auto op = pendingLoad()) op->set_allowSceneActivation(true);
}

engine::Scene SceneLoader::LoadSceneImmediate(int buildIndex) {
  targetIndex_ = buildIndex;
  return engine::SceneManager::LoadSceneNow(buildIndex, engine::LoadSceneMode::Single);
}

// Hands out a shared copy, so the operation outlives the lock even if the member is cleared
// meanwhile.
std::shared_ptr<engine::AsyncOperation> SceneLoader::pendingLoad() const {
  std::lock_guard lock(pendingMutex_);
  return pendingLoad_;
}

void SceneLoader::SetPending(std::shared_ptr<engine::AsyncOperation> op) {
  std::lock_guard lock(pendingMutex_);
  pendingLoad_ = std::move(op);
}

engine::IEnumerator SceneLoader::LoadingFlow() {
  for (int i = 0; i < kUnloadWaits; ++i) {
    // Checked before each wait, so a finished unload costs no further second.
    if (unloadOperation_ && unloadOperation_->isDone()) break;
    co_await wait_;
  }
  // Skipped when the waits ran out with the unload still going.
  if (!unloadOperation_ || unloadOperation_->isDone()) engine::GC::Collect();
  engine::Forget(BackgroundLoad());
}

engine::Task<> SceneLoader::BackgroundLoad() {
  loading_ = true;
  co_await engine::Delay(std::chrono::milliseconds(kBackgroundDelayMs), destroyCancellationToken());
  std::shared_ptr<engine::AsyncOperation> op =
      engine::SceneManager::LoadSceneAsync(targetIndex_, engine::LoadSceneMode::Single);
  if (!op) {
    // The engine has reported the index; without an operation nothing would ever clear the guard.
    loading_ = false;
    co_return;
  }
  // Has to precede Readiness, which takes an empty pending load as the end of its wait.
  SetPending(op);
  op->set_allowSceneActivation(false);
  completedListener_ = op->completed().Add([this](engine::AsyncOperation& done) { OnLoadCompleted(done); });
  StartCoroutine(Readiness());
}

engine::IEnumerator SceneLoader::Readiness() {
  while (true) {
    auto op = pendingLoad();
    // A load that has vanished or finished also ends the loop, so it cannot spin forever.
    if (!op || op->progress() >= 0.9f || !loading_) break;
    co_await wait_;
  }
  SceneReady.Raise();
}

void SceneLoader::OnLoadCompleted(engine::AsyncOperation& op) {
  op.completed().Remove(completedListener_);
  completedListener_ = 0;
  SetPending(nullptr);
  loading_ = false;
}

void SceneLoader::OnDestroy() {
  // The listener captures this object, so it must not outlive it.
  if (auto op = pendingLoad(); op && completedListener_) op->completed().Remove(completedListener_);
  completedListener_ = 0;
  SetPending(nullptr);
}

// StartCoroutine finds the flow by this string; both spellings have to match.
void SceneLoader::Reflect(engine::TypeBuilder<SceneLoader>& t) { t.Coroutine("LoadingFlow", &SceneLoader::LoadingFlow); }

}  // namespace game
