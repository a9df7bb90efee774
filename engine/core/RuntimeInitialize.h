#pragma once
// Static routines the engine runs when the application loads, registered by name.
#include <string>
#include <string_view>

namespace engine {

enum class RuntimeInitializeLoadType {
  AfterSceneLoad = 0,
  BeforeSceneLoad = 1,
  AfterAssembliesLoaded = 2,
  BeforeSplashScreen = 3,
  SubsystemRegistration = 4,
};

class RuntimeInitialize {
 public:
  // Registering the same name twice keeps the first registration.
  static void Register(RuntimeInitializeLoadType when, std::string name, void (*routine)());
  // Drops a registration (a test that registered the application's hooks undoes it); unknown: nothing.
  static void Unregister(std::string_view name);
  // Runs the routines of one load type in registration order, once per application run.
  static void Run(RuntimeInitializeLoadType when);
  // The load sequence up to the first scene (subsystem registration to before-scene-load).
  static void RunBeforeFirstScene();
  static void RunAfterFirstScene() { Run(RuntimeInitializeLoadType::AfterSceneLoad); }
  // A new application run: every routine may run again (world resets call this).
  static void Rearm();
  // Told the name of each routine just before it runs (null: nobody).
  using Observer_t = void(std::string_view name);
  static void SetObserver(Observer_t* observer);

 private:
  static Observer_t*& Observer();
};

}  // namespace engine
