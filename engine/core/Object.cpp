/*
 * Gives every object a table slot, a generation and an instance id for its lifetime, and checks
 * destroy requests before passing them to World. Slots are recycled through a free list linked by
 * index; the generation tells successive users of one slot apart.
 */
#include "engine/core/Object.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

namespace {
int g_nextInstanceId = 0;
}

uint32_t ObjectTable::Acquire(Object* obj) {
  uint32_t index;
  // Index 0 ends the free list, so it can never stand for a reusable slot.
  if (freeHead_) {
    index = freeHead_;
    freeHead_ = slots_[index].nextFree;
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back(Slot{});
  }
  slots_[index].ptr = obj;
  slots_[index].nextFree = 0;
  ++live_;
  return index;
}

void ObjectTable::Release(uint32_t index) {
  Slot& s = slots_[index];
  s.ptr = nullptr;
  // Handles that remember the old generation stop matching once the slot is reused.
  ++s.generation;
  if (s.generation == 0) s.generation = 1;  // 0 is the null handle's generation
  s.nextFree = freeHead_;
  freeHead_ = index;
  --live_;
}

// Scans the whole table, so the cost grows with the highest number of slots ever in use.
Object* ObjectTable::FindByInstanceId(int id) {
  for (size_t i = 1; i < slots_.size(); ++i)
    if (slots_[i].ptr && slots_[i].ptr->GetInstanceID() == id) return slots_[i].ptr;
  return nullptr;
}

Object::Object() {
  slot_ = ObjectTable::Acquire(this);
  generation_ = ObjectTable::GenerationOf(slot_);
  // Ids count up from 1 and, unlike slots, are not handed back.
  instanceId_ = ++g_nextInstanceId;
}

Object::~Object() { ObjectTable::Release(slot_); }

std::string_view Object::typeName() const {
  if (const TypeInfo* t = TypeRegistry::Of(*this)) return t->name;
  return "Object";
}

std::string Object::ToString() const { return name() + " (" + std::string(typeName()) + ")"; }

void Object::Destroy(Object* obj, float delay) {
  if (!obj) return;
  World::RequestDestroy(obj, delay);
}

void Object::DestroyImmediate(Object* obj) {
  if (!IsAlive(obj)) return;
  if (dynamic_cast<Transform*>(obj)) {
    Debug::LogError("Destroying the transform component is not permitted; destroy the game object instead.");
    return;
  }
  World::DestroyNow(obj);
}

void Object::DontDestroyOnLoad(Object* obj) {
  if (!IsAlive(obj)) return;
  GameObject* go = dynamic_cast<GameObject*>(obj);
  // A component stands for the object it sits on.
  if (!go)
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  if (!go) return;  // assets survive scene loads anyway
  if (go->transform()->parent()) {
    Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  if (World::isAssetScene(go->scene().handle())) return;
  World::SetRootScene(go, World::persistentScene());
}

}  // namespace engine
