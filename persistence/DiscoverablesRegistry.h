#pragma once
// Data asset tracking the discoverable objects of the loaded level and whether each was found. Its
// table is emptied whenever a scene is unloaded, so it only holds the level that is loaded.
#include <map>

#include "engine/core/Assets.h"
#include "engine/core/Scene.h"

namespace game {

class DiscoverableObject;

class DiscoverablesRegistry : public engine::ScriptableObject {
 public:
  ~DiscoverablesRegistry() override;

  // Removes, then adds, the scene-unloaded handler.
  void OnEnable() override;
  // Removes it.
  void OnDisable();

  // Adds the object as not found when it is absent; null is ignored.
  void Register(const DiscoverableObject* object);
  // Marks a registered object found; an unregistered one is not added.
  void MarkFound(const DiscoverableObject* object);
  // Found entries / entries; 0 when nothing is registered.
  float CompletionRatio() const;

  bool Contains(const DiscoverableObject* object) const;
  size_t count() const { return found_.size(); }

 private:
  void OnSceneUnloaded(engine::Scene scene);

  std::map<int, bool> found_;  // by the component's instance id
  int unloadedHandler_ = 0;
};

}  // namespace game
