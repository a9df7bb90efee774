#pragma once
// Components live on game objects; Behaviour adds the enabled switch.
#include <cstddef>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Archive;
class Collider;
struct Collision;

// Which per-frame messages a component type defines (only those join the frame lists), and
// whether it hears OnCollisionStay (a contact's message is built only for objects that listen).
enum MessageMask : uint32_t {
  kMsgNone = 0,
  kMsgUpdate = 1u << 0,
  kMsgFixedUpdate = 1u << 1,
  kMsgLateUpdate = 1u << 2,
  kMsgCollisionStay = 1u << 3,
};

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const override;
  void set_name(std::string n) override;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  bool TryGetComponent(T*& out) const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Serialized fields, declared once: a("field", member)...
  virtual void Serialize(Archive&) {}
  // Called after serialized fields were loaded (scene load, Instantiate, JSON overwrite).
  virtual void OnValidate() {}
  // Non-behaviour components are always enabled.
  virtual bool enabledForMessages() const { return true; }

  uint32_t messageMask() const { return messageMask_; }

  // Components come from blocks shared by components of one size, in the order they are made, so
  // the per-frame lists walk dense memory instead of a component every few hundred bytes among its
  // object's other allocations. Freed places are reused; blocks are kept for the process.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

  // Engine messages: empty by default; the frame loop calls only what a type defines.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationFocus(bool) {}
  virtual void OnTriggerEnter(Collider*) {}
  virtual void OnTriggerStay(Collider*) {}
  virtual void OnTriggerExit(Collider*) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTransformParentChanged() {}
  virtual void OnTransformChildrenChanged() {}

 protected:
  Component() = default;

 // Engine internals (the frame loop and the scene builder); game code never touches them.
 public:
  friend class GameObject;
  friend class World;
  friend class Behaviour;
  friend class Transform;
  friend class TypeRegistry;
  GameObject* gameObject_ = nullptr;
  uint32_t messageMask_ = 0;
  bool awoken_ = false;
  bool enabledNotified_ = false;  // OnEnable delivered and not yet matched by OnDisable
  int listIndex_[3] = {-1, -1, -1};
  bool started_ = false;
  bool startQueued_ = false;
};

// The message mask of a type: which per-frame messages it (or a base between) overrides.
template <class T>
constexpr uint32_t DetectMessages() {
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kMsgUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kMsgFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kMsgLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionStay), void (Component::*)(const Collision&)>)
    m |= kMsgCollisionStay;
  return m;
}

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void set_enabled(bool value);
  bool isActiveAndEnabled() const;
  bool enabledForMessages() const override { return enabled_; }

 public:  // engine internals
  bool enabled_ = true;
};

}  // namespace engine
