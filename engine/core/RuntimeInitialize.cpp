/*
 * Keeps one list of named routines and runs those of a given load type in the order they were
 * registered. Each entry is marked as run, so a repeated Run skips it until Rearm clears the
 * marks.
 */
#include "engine/core/RuntimeInitialize.h"

#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct Entry {
  RuntimeInitializeLoadType when;
  std::string name;
  void (*routine)();
  bool ran = false;
};
std::vector<Entry>& Entries() {
  static std::vector<Entry> e;
  return e;
}
}  // namespace

void RuntimeInitialize::Register(RuntimeInitializeLoadType when, std::string name, void (*routine)()) {
  // The name alone is the key, so a second entry is dropped even under another load type.
  for (auto& e : Entries())
    if (e.name == name) return;
  Entries().push_back({when, std::move(name), routine});
}

void RuntimeInitialize::Unregister(std::string_view name) {
  std::erase_if(Entries(), [name](const Entry& e) { return e.name == name; });
}

RuntimeInitialize::Observer_t*& RuntimeInitialize::Observer() {
  static Observer_t* observer = nullptr;
  return observer;
}

void RuntimeInitialize::SetObserver(Observer_t* observer) { Observer() = observer; }

void RuntimeInitialize::Run(RuntimeInitializeLoadType when) {
  auto& entries = Entries();
  // Indexed, because a routine may register more and move the vector's storage.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].when != when || entries[i].ran) continue;
    // Marked before the call, so a routine that calls Run again does not start itself twice.
    entries[i].ran = true;
    void (*routine)() = entries[i].routine;
    if (auto* observer = Observer()) observer(entries[i].name);
    World::Guard(routine);
  }
}

void RuntimeInitialize::RunBeforeFirstScene() {
  Run(RuntimeInitializeLoadType::SubsystemRegistration);
  Run(RuntimeInitializeLoadType::AfterAssembliesLoaded);
  Run(RuntimeInitializeLoadType::BeforeSplashScreen);
  Run(RuntimeInitializeLoadType::BeforeSceneLoad);
}

void RuntimeInitialize::Rearm() {
  for (auto& e : Entries()) e.ran = false;
}

}  // namespace engine
