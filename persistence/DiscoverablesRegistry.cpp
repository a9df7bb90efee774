#include "persistence/DiscoverablesRegistry.h"

#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "persistence/DiscoverableObject.h"

namespace game {

// The handler holds a handle, not the object: one left behind by a destroyed registry does nothing
// (and the event is not touched while the engine shuts down).
DiscoverablesRegistry::~DiscoverablesRegistry() = default;

void DiscoverablesRegistry::OnEnable() {
  OnDisable();
  engine::Ref<DiscoverablesRegistry> self(this);
  unloadedHandler_ = engine::SceneManager::sceneUnloaded().Add([self](engine::Scene scene) {
    if (DiscoverablesRegistry* registry = self.get()) registry->OnSceneUnloaded(scene);
  });
}

void DiscoverablesRegistry::OnDisable() {
  if (unloadedHandler_ != 0) engine::SceneManager::sceneUnloaded().Remove(unloadedHandler_);
  unloadedHandler_ = 0;
}

void DiscoverablesRegistry::OnSceneUnloaded(engine::Scene) { found_.clear(); }

void DiscoverablesRegistry::Register(const DiscoverableObject* object) {
  if (object) found_.try_emplace(object->GetInstanceID(), false);
}

void DiscoverablesRegistry::MarkFound(const DiscoverableObject* object) {
  if (!object) return;
  if (auto it = found_.find(object->GetInstanceID()); it != found_.end()) it->second = true;
}

bool DiscoverablesRegistry::Contains(const DiscoverableObject* object) const {
  return object && found_.count(object->GetInstanceID()) != 0;
}

float DiscoverablesRegistry::CompletionRatio() const {
  if (found_.empty()) return 0.0f;
  int found = 0;
  for (const auto& [id, isFound] : found_)
    if (isFound) ++found;
  return static_cast<float>(found) / static_cast<float>(found_.size());
}

}  // namespace game
