#pragma once
// Base of everything the engine tracks: game objects, components and assets.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Component;
struct Vector3;
struct Quaternion;

// Generation-indexed table of live objects: a handle test is one array read.
struct ObjectSlot {
  class Object* ptr = nullptr;
  uint32_t generation = 1;
  uint32_t nextFree = 0;
};

class ObjectTable {
 public:
  using Slot = ObjectSlot;
  static uint32_t Acquire(Object* obj);
  static void Release(uint32_t index);
  // Null for an index the table never handed out (a handle read from a file may hold any number).
  static Object* Get(uint32_t index, uint32_t generation) {
    if (index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return s.generation == generation ? s.ptr : nullptr;
  }
  static uint32_t GenerationOf(uint32_t index) { return index < slots_.size() ? slots_[index].generation : 0; }
  static Object* FindByInstanceId(int id);
  static size_t LiveCount() { return live_; }
  // Every live object, in no particular order (for FindObjectsOfType and world reset).
  template <class F>
  static void ForEach(F&& f) {
    for (size_t i = 1; i < slots_.size(); ++i)
      if (slots_[i].ptr) f(slots_[i].ptr);
  }

 private:
  static inline std::vector<Slot> slots_{Slot{}};
  static inline uint32_t freeHead_ = 0;
  static inline size_t live_ = 0;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int GetInstanceID() const { return instanceId_; }
  virtual const std::string& name() const { return name_; }
  virtual void set_name(std::string n) { name_ = std::move(n); }
  // The registered type name (or the C++ name for unregistered types).
  std::string_view typeName() const;
  std::string ToString() const;

  // Destruction happens at the end of the frame (or after the delay, scaled time).
  static void Destroy(Object* obj, float delay = 0.f);
  static void DestroyImmediate(Object* obj);
  // Moves a root object (or the root of a component's object) into the persistent scene.
  static void DontDestroyOnLoad(Object* obj);

  // Clones of game objects and components (their whole object) or assets.
  static Object* Instantiate(const Object* original);
  template <class T>
  static T* Instantiate(const T* original);
  template <class T>
  static T* Instantiate(const T* original, Transform* parent, bool worldPositionStays = false);
  template <class T>
  static T* Instantiate(const T* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

  // True from construction until the object is really destroyed.
  bool alive() const { return ObjectTable::Get(slot_, generation_) == this; }
  bool destroyRequested() const { return destroyRequested_; }
  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }

 protected:
  // Asset clones copy their serialized state; components override for their own copy.
  virtual Object* CloneAsset() const { return nullptr; }

 private:
  friend class World;
  friend class GameObject;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  int instanceId_ = 0;
  bool destroyRequested_ = false;
  std::string name_;
};

// Shortcuts used as the engine's free functions.
inline void Destroy(Object* obj, float delay = 0.f) { Object::Destroy(obj, delay); }

}  // namespace engine
