/*
 * Builds game objects, switches them on and off, and searches the loaded scenes for them. Creation
 * makes the transform first, then sets name and scene and hands the object to World as a root.
 * Activity is not cached: it is worked out from the object, its ancestors and its scene, and World
 * is told only when that result changes. The component functions at the end mostly pass through to
 * the owning object and cope with having none.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject() {
  auto t = std::make_unique<Transform>();
  t->gameObject_ = this;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

void GameObject::set_layer(int l) {
  // Clamped before the comparison, so 40 on an object already in layer 31 counts as no change and
  // physics is not notified.
  l = l < 0 ? 0 : (l > 31 ? 31 : l);
  if (l == layer_) return;
  layer_ = l;
  // Physics keeps each collider's layer beside its shape.
  if (transform_ && transform_->colliderHead_ >= 0 && Transform::onCollidersMoved_)
    Transform::onCollidersMoved_(transform_, false);
}

GameObject::~GameObject() {
  // The children are moved to a local list and unlinked first, so the loop does not depend on what
  // a child's destruction does to children_.
  std::vector<Transform*> kids;
  kids.swap(transform_->children_);
  for (Transform* child : kids) {
    child->parent_ = nullptr;
    delete child->gameObject();
  }
  // Components go before the transform they may reach in their destructors.
  while (components_.size() > 1) components_.pop_back();
}

GameObject* GameObject::Create(std::string name) { return CreateIn(std::move(name), World::activeScene()); }

GameObject* GameObject::CreateIn(std::string name, int sceneHandle) {
  auto* go = new GameObject();  // owned by its scene (as a root) or by its parent
  go->set_name(std::move(name));
  go->sceneHandle_ = sceneHandle;
  World::AddRoot(go);
  return go;
}

bool GameObject::activeInHierarchy() const {
  // Handle 0 is the starting value; an object not yet in a scene counts as inactive, and so do its
  // components.
  if (sceneHandle_ == 0) return false;
  for (const Transform* t = transform_; t; t = t->parent_)
    if (!t->gameObject_->activeSelf_) return false;
  const SceneData* d = World::FindScene(sceneHandle_);
  return d && d->loaded;
}

void GameObject::SetActive(bool value) {
  if (value == activeSelf_) return;
  // Taken before the flag changes. Under an inactive parent both results are false, so only
  // activeSelf_ changes and World is not called.
  const bool was = activeInHierarchy();
  activeSelf_ = value;
  const bool now = activeInHierarchy();
  if (was && !now) World::DeactivateHierarchy(this);
  else if (!was && now) World::ActivateHierarchy(this);
}

Component* GameObject::AddComponent(std::string_view typeName) {
  const TypeInfo* info = TypeRegistry::Find(typeName);
  if (!info || !info->isComponent || !info->create) {
    Debug::LogError("AddComponent: unknown component type '" + std::string(typeName) + "'");
    return nullptr;
  }
  std::unique_ptr<Object> obj = info->create();
  // Ownership moves from the Object pointer to a Component pointer; the static_cast rests on the
  // isComponent check above.
  std::unique_ptr<Component> c(static_cast<Component*>(obj.release()));
  return AddComponentInternal(std::move(c), true);
}

Component* GameObject::AddComponentInternal(std::unique_ptr<Component> c, bool runMessages) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  // The owner and the list entry are in place before World is called, so the component can already
  // reach its object and siblings.
  if (runMessages && activeInHierarchy()) World::AwakeAndEnable(raw);
  return raw;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
  for (auto& c : components_)
    if (c->typeName() == typeName) return c.get();
  return nullptr;
}

namespace {

GameObject* FindBelow(Transform* t, std::string_view name) {
  GameObject* go = t->gameObject();
  // An inactive ancestor makes everything below it inactive, so the whole branch can be skipped.
  if (!go->activeInHierarchy()) return nullptr;
  if (go->name() == name) return go;
  for (Transform* c : t->children())
    if (GameObject* hit = FindBelow(c, name)) return hit;
  return nullptr;
}

// Visits the roots of the loaded scenes and then of the persistent scene, until f returns true.
template <class F>
void ForEachLoadedRoot(F&& f) {
  std::vector<int> scenes = World::loadedScenes();
  scenes.push_back(World::persistentScene());
  for (int h : scenes)
    if (SceneData* d = World::FindScene(h))
      for (GameObject* r : d->roots)
        if (f(r)) return;
}

}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
  GameObject* hit = nullptr;
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::string_view path = nameOrPath;
    const bool rooted = path.front() == '/';
    if (rooted) path.remove_prefix(1);
    const size_t slash = path.find('/');
    // "A/B/C" splits into the root name "A" and "B/C", which is looked up below it. "/A" loses its
    // slash and leaves no rest, so the root itself is the candidate. If the candidate is missing
    // or inactive, the search goes on with the next root.
    std::string_view head = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    ForEachLoadedRoot([&](GameObject* r) {
      if (r->name() != head) return false;
      Transform* t = rest.empty() ? r->transform() : r->transform()->Find(rest);
      if (t && t->gameObject()->activeInHierarchy()) hit = t->gameObject();
      return hit != nullptr;
    });
    return hit;
  }
  ForEachLoadedRoot([&](GameObject* r) {
    hit = FindBelow(r->transform(), nameOrPath);
    return hit != nullptr;
  });
  return hit;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  ForEachLoadedRoot([&](GameObject* r) {
    r->transform()->VisitHierarchy([&](Transform* t) {
      GameObject* go = t->gameObject();
      if (!go->activeInHierarchy()) return false;
      if (go->CompareTag(tag)) out.push_back(go);
      return true;
    });
    return false;
  });
  return out;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

// --- Component / Behaviour ----------------------------------------------------

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const { return gameObject_ ? gameObject_->name() : Object::name(); }

void Component::set_name(std::string n) {
  if (gameObject_) gameObject_->set_name(std::move(n));
  else Object::set_name(std::move(n));
}

const std::string& Component::tag() const {
  static const std::string untagged = "Untagged";
  return gameObject_ ? gameObject_->tag() : untagged;
}

bool Component::CompareTag(std::string_view t) const { return gameObject_ && gameObject_->CompareTag(t); }

void Behaviour::set_enabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  GameObject* go = gameObject();
  // The flag is already stored, so a change made on an inactive object or before waking is
  // remembered without notifying World here.
  if (!go || !awoken_ || !go->activeInHierarchy()) return;
  if (value) World::EnableComponent(this);
  else World::DisableComponent(this);
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && enabledNotified_ && gameObject() && gameObject()->activeInHierarchy();
}

}  // namespace engine
