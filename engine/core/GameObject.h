/*
 * Declares the object that owns its components and the templates that look them up by C++ type.
 * Lookups use dynamic_cast over components_ in the order of adding, so a base class or interface
 * also matches, and components whose destruction was requested are passed over. Adding by type
 * ends in AddComponentInternal, which links the component and may wake it at once. The template
 * bodies that need Transform or the type registry stand after the class, below the includes that
 * supply them, and Component's own lookups forward to the ones here.
 */
#pragma once
// A named, tagged, layered object in a scene: a transform plus components.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace engine {

class GameObject final : public Object {
 public:
  // Created in the active scene, at its root (the engine's `new GameObject(name)`).
  static GameObject* Create(std::string name = "New Game Object");
  // Adds the components from left to right: with Create<A, B>("x") on an active object,
  // World::AwakeAndEnable runs for A before B is added, so A cannot find B at that point.
  template <class... Ts>
  static GameObject* Create(std::string name) requires(sizeof...(Ts) > 0) {
    GameObject* go = Create(std::move(name));
    (go->AddComponent<Ts>(), ...);
    return go;
  }
  ~GameObject() override;

  Transform* transform() const { return transform_; }
  GameObject* gameObject() { return this; }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void set_layer(int l);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool value);
  Scene scene() const { return Scene(sceneHandle_); }
  bool isStatic = false;

  template <class T>
  T* AddComponent();
  // By registered type name; null (with an error logged) when the name is unknown.
  Component* AddComponent(std::string_view typeName);

  template <class T>
  T* GetComponent() const {
    // The transform is the first entry, so asking for Component itself returns the transform
    // unless its destruction was requested.
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) return t;
    return nullptr;
  }
  template <class T>
  bool TryGetComponent(T*& out) const {
    out = GetComponent<T>();
    return out != nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    AppendComponents(out);
    return out;
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Compares the exact type name, so unlike the template it does not find a derived class through
  // the name of its base.
  Component* GetComponent(std::string_view typeName) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // First active object with that name, or a path "Parent/Child" from a root.
  static GameObject* Find(std::string_view nameOrPath);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  static GameObject* FindWithTag(std::string_view tag);
  static GameObject* FindGameObjectWithTag(std::string_view tag) { return FindWithTag(tag); }

  // Internal: the engine builds objects in a given scene (scene loads, prefab assets).
  static GameObject* CreateIn(std::string name, int sceneHandle);
  Component* AddComponentInternal(std::unique_ptr<Component> c, bool runMessages);
  // Adds to the caller's vector without clearing it, which lets GetComponentsInChildren gather a
  // whole hierarchy into one list.
  template <class T>
  void AppendComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) out.push_back(t);
  }

 // Engine internals (the frame loop and the scene builder); game code never touches them.
 public:
  friend class World;
  friend class Transform;
  friend class SceneIO;
  friend Object* InstantiateObject(const Object*, Transform*, bool, const Vector3*, const Quaternion*);
  GameObject();  // through Create only

  // Not owning: it points at the first entry of components_, made in the constructor.
  Transform* transform_ = nullptr;
  // Entry 0 must stay the transform; the destructor removes the others from the back and leaves it
  // for last.
  std::vector<std::unique_ptr<Component>> components_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  // 0 means no scene, which makes activeInHierarchy false.
  int sceneHandle_ = 0;
  bool activeSelf_ = true;
  bool activated_ = false;  // Awake pass has run for this object
};

}  // namespace engine

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

template <class T>
T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
  TypeRegistry::Ensure<T>();
  auto c = std::make_unique<T>();
  // Must be set before AddComponentInternal, which may wake the component straight away.
  c->messageMask_ = DetectMessages<T>();
  return static_cast<T*>(AddComponentInternal(std::move(c), true));
}

// Starts at the object itself and walks up to the root, returning the nearest match.
template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    const GameObject* go = t->gameObject();
    // Goes on upwards instead of stopping, because an inactive object can have active ancestors:
    // with an inactive child under an active parent, the parent is still searched.
    if (!includeInactive && !go->activeInHierarchy()) continue;
    if (auto* c = go->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  // Here the search can stop, since nothing below an inactive object is active.
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  // Depth first: the object's own components, then the first child with its whole branch, then the
  // next child.
  if (auto* c = GetComponent<T>()) return c;
  for (Transform* child : transform_->children())
    if (auto* c = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return c;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  transform_->VisitHierarchy([&](Transform* t) {
    GameObject* go = t->gameObject();
    if (!includeInactive && !go->activeInHierarchy()) return false;
    go->AppendComponents(out);
    return true;
  });
  return out;
}

// Component forwards.
template <class T>
T* Component::GetComponent() const {
  // A component without an object finds nothing; the forwards below likewise give null, false or
  // an empty list.
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
bool Component::TryGetComponent(T*& out) const {
  out = GetComponent<T>();
  return out != nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_ ? gameObject_->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}

// Instantiate: clones of game objects and of a component's object.
Object* InstantiateObject(const Object* original, Transform* parent, bool worldPositionStays,
                          const Vector3* position, const Quaternion* rotation);

// The cast yields null when the clone is not a T, or when no clone came back. The null pointers
// say that no position or rotation was given.
template <class T>
T* Object::Instantiate(const T* original) {
  return dynamic_cast<T*>(InstantiateObject(original, nullptr, false, nullptr, nullptr));
}
template <class T>
T* Object::Instantiate(const T* original, Transform* parent, bool worldPositionStays) {
  return dynamic_cast<T*>(InstantiateObject(original, parent, worldPositionStays, nullptr, nullptr));
}
// Position and rotation travel as pointers to the caller's values, which need to live only for the
// duration of the call.
template <class T>
T* Object::Instantiate(const T* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  return dynamic_cast<T*>(InstantiateObject(original, parent, true, &position, &rotation));
}

}  // namespace engine
