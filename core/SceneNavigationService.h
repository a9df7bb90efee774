#pragma once
// Contract of the scene changes: direct loads and loads through the loading scene.
namespace game {

class SceneNavigationService {
 public:
  virtual ~SceneNavigationService() = default;
  // 1. Direct load (single mode); ignored while a load is in progress.
  virtual void LoadScene(int buildIndex) = 0;
  // 2. Through the loading scene, with the target's activation held until AllowActivation.
  virtual void LoadSceneWithLoadingScreen(int buildIndex) = 0;
  // 3. Build index of the scene being loaded.
  virtual int TargetSceneIndex() = 0;
  // 4. Lets the pending load activate its scene; nothing without one.
  virtual void AllowActivation() = 0;
};

}  // namespace game
