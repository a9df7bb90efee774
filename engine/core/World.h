#pragma once
// The frame loop and the engine's global state: objects, scenes, per-frame lists, schedulers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine {

class Component;
class GameObject;
class MonoBehaviour;

struct SceneData {
  int handle = 0;
  std::string name;
  std::string path;
  int buildIndex = -1;
  bool loaded = false;
  bool unloading = false;  // UnloadSceneNow is destroying its objects
  std::vector<GameObject*> roots;
};

class World {
 public:
  // Points of the frame where other engine areas plug in (physics, input, audio, cameras).
  // PrePhysics runs in every fixed step after FixedUpdate and before the FixedStep hooks (the
  // physics simulation), so what it does to bodies is simulated in the same step.
  enum class Phase { FrameStart, PrePhysics, FixedStep, PreUpdate, PostUpdate, PostLateUpdate, FrameEnd, Count };

  // Tears everything down (objects, scenes, schedulers, clock) and starts an empty world.
  static void Reset();
  // One frame of the loop, in the engine's order.
  static void Step();
  static void StepFrames(int frames);
  // Frames until at least `seconds` of unscaled time have passed.
  static void StepSeconds(float seconds);
  // The unscaled length of one frame (1 / target frame rate, 60 by default).
  static float FrameStep();
  // Quit: OnApplicationQuit to every behaviour, player preferences saved. Idempotent.
  static void Shutdown();
  static bool quitting() { return quitting_; }

  static int AddHook(Phase phase, std::function<void()> fn);
  static void RemoveHook(int id);
  // Runs `fn` when the world is reset (areas clear their own state).
  static void OnReset(std::function<void()> fn);

  static CoroutineScheduler& coroutines();
  static TaskScheduler& tasks();

  // Scenes.
  static SceneData* FindScene(int handle);
  static int CreateScene(std::string name, std::string path, int buildIndex);
  // The active scene; an empty one is made when none is loaded yet.
  static int activeScene();
  // The active scene's handle as it stands (0 or stale when none), creating nothing.
  static int activeSceneHandle() { return activeScene_; }
  static void SetActiveScene(int handle) { activeScene_ = handle; }
  static int persistentScene();
  static int assetScene();
  static bool isAssetScene(int handle);
  static std::vector<int> loadedScenes();
  // Destroys every object of a scene now (OnDisable, OnDestroy) and drops it; with keepRecord the
  // scene's name and index stay readable (unloaded) until ForgetScene.
  static void UnloadSceneNow(int handle, bool keepRecord = false);
  static void ForgetScene(int handle);

  // Lifecycle, used by GameObject, Behaviour and the scene builder.
  static void ActivateHierarchy(GameObject* root);
  static void DeactivateHierarchy(GameObject* root);
  static void EnableComponent(Component* c);
  static void DisableComponent(Component* c);
  static void AwakeAndEnable(Component* c);
  static void RequestDestroy(Object* o, float delay);
  static void DestroyNow(Object* o);
  static void SetRootScene(GameObject* go, int sceneHandle);
  static void AddRoot(GameObject* go);
  static void RemoveRoot(GameObject* go);
  // Ownership of loose objects (runtime assets, clones of assets).
  static Object* Adopt(std::unique_ptr<Object> o);

  // Delayed calls.
  static void AddInvoke(MonoBehaviour* owner, std::string method, float delay, float repeat);
  static void CancelInvokes(const MonoBehaviour* owner, std::string_view method, bool all);
  static bool HasInvokes(const MonoBehaviour* owner, std::string_view method, bool all);

  // Runs a message, logging what it throws; the frame goes on.
  template <class F>
  static void Guard(F&& f);

  static size_t updateListSize();

 private:
  static inline bool quitting_ = false;
  static inline int activeScene_ = 0;
};

void LogMessageException(const char* what);

template <class F>
void World::Guard(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogMessageException(e.what());
  } catch (...) {
    LogMessageException("unknown exception");
  }
}

}  // namespace engine
