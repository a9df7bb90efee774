/*
 * Looks the handle up in the world on each call, so a handle whose scene is gone gives empty or
 * zero results, or -1 as build index, and never a stale pointer.
 */
#include "engine/core/Scene.h"

#include "engine/core/World.h"

namespace engine {

namespace {
// The getters return references, so the fallback must outlive the call.
const std::string kEmpty;
}

bool Scene::IsValid() const { return World::FindScene(handle_) != nullptr; }
bool Scene::isLoaded() const {
  const SceneData* d = World::FindScene(handle_);
  return d && d->loaded;
}
const std::string& Scene::name() const {
  const SceneData* d = World::FindScene(handle_);
  return d ? d->name : kEmpty;
}
const std::string& Scene::path() const {
  const SceneData* d = World::FindScene(handle_);
  return d ? d->path : kEmpty;
}
int Scene::buildIndex() const {
  const SceneData* d = World::FindScene(handle_);
  return d ? d->buildIndex : -1;
}
int Scene::rootCount() const {
  const SceneData* d = World::FindScene(handle_);
  return d ? static_cast<int>(d->roots.size()) : 0;
}
std::vector<GameObject*> Scene::GetRootGameObjects() const {
  const SceneData* d = World::FindScene(handle_);
  return d ? d->roots : std::vector<GameObject*>{};
}

}  // namespace engine
