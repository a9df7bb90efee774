#pragma once
// A pool of components made from an addressable prefab. The initial instances are created
// asynchronously under the runtime root when the pool is built; Get hands out an instance that is not
// active and enabled, growing by one synchronous instantiation when allowed; ReleaseAll gives every
// instance back to Addressables and leaves a pool that hands out nothing.
//
// The caller activates (or enables) what it gets; deactivating it returns it to the pool. Grown
// instances keep the active state of the prefab; startActive applies to the initial fill only.
//
// Safe against late arrivals: an instantiation that completes after ReleaseAll, or after the pool
// itself is gone, releases its instance at once. Pending instantiations are cancelled by ReleaseAll.
// Instances destroyed by other means read as empty slots. Main thread only.
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/RuntimeRootObject.h"
#include "engine/addressables/Addressables.h"
#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

template <class T>
  requires std::derived_from<T, engine::Behaviour>
class AddressablePool {
 public:
  using CreatedCallback = std::function<void(T*)>;

  // With an address; an empty address falls back to the asset reference (none here).
  AddressablePool(std::string address, int initialSize, bool growthAllowed, bool startActive,
                  CreatedCallback created = {})
      : state_(std::make_shared<State>()) {
    state_->address = std::move(address);
    Build(initialSize, growthAllowed, startActive, std::move(created));
  }
  // With an asset reference: inactive instances, no callback.
  AddressablePool(engine::AssetReference reference, int initialSize, bool growthAllowed)
      : state_(std::make_shared<State>()) {
    state_->reference = std::move(reference);
    Build(initialSize, growthAllowed, false, {});
  }
  // Both keys; the address wins when it is not empty.
  AddressablePool(std::string address, engine::AssetReference reference, int initialSize, bool growthAllowed,
                  bool startActive, CreatedCallback created = {})
      : state_(std::make_shared<State>()) {
    state_->address = std::move(address);
    state_->reference = std::move(reference);
    Build(initialSize, growthAllowed, startActive, std::move(created));
  }

  AddressablePool(const AddressablePool&) = delete;
  AddressablePool& operator=(const AddressablePool&) = delete;
  AddressablePool(AddressablePool&&) noexcept = default;
  AddressablePool& operator=(AddressablePool&&) noexcept = default;
  // Instances already made stay where they are (ReleaseAll is the owner's job); pending ones are
  // released when they arrive.
  ~AddressablePool() = default;

  // An instance not in use, or null: when released, when every instance is in use and growth is not
  // allowed, or when a grown instance could not be made.
  T* Get() {
    if (!state_ || state_->released) return nullptr;
    for (const Slot& slot : state_->slots) {
      T* item = slot.item.get();
      if (item && !item->isActiveAndEnabled()) return item;
    }
    if (!state_->growthAllowed) return nullptr;
    return Grow();
  }

  // Releases every instance (also those handed out) and cancels pending instantiations; the slots
  // stay, empty.
  void ReleaseAll() {
    if (!state_) return;
    State& s = *state_;
    s.released = true;
    for (Slot& slot : s.slots) ReleaseSlot(slot);
    for (engine::AsyncOperationHandle<engine::GameObject>& pending : s.pending)
      if (pending.IsValid()) engine::Addressables::Release(pending);
    s.pending.clear();
  }

  // Length of the items array (initial size plus grown slots).
  int size() const { return state_ ? static_cast<int>(state_->slots.size()) : 0; }
  // Initial-fill instances stored so far.
  int filledCount() const { return state_ ? state_->filledCount : 0; }
  bool released() const { return state_ && state_->released; }
  bool growthAllowed() const { return state_ && state_->growthAllowed; }
  // The instance in a slot; null for empty slots, destroyed instances and indices out of range.
  T* ItemAt(int index) const {
    if (!state_ || index < 0 || index >= size()) return nullptr;
    return state_->slots[static_cast<size_t>(index)].item.get();
  }
  // Initial-fill instantiations still under way.
  int pendingCount() const { return state_ ? static_cast<int>(state_->pending.size()) : 0; }

 private:
  struct Slot {
    engine::Ref<T> item;                    // null when the object lacked the component
    engine::Ref<engine::GameObject> object; // kept so that ReleaseAll can give it back
  };
  struct State {
    std::string address;
    engine::AssetReference reference;
    bool growthAllowed = false;
    bool startActive = false;
    CreatedCallback created;
    std::vector<Slot> slots;
    int filledCount = 0;
    bool released = false;
    std::vector<engine::AsyncOperationHandle<engine::GameObject>> pending;
  };

  void Build(int initialSize, bool growthAllowed, bool startActive, CreatedCallback created) {
    RuntimeRootObject::Ensure();
    State& s = *state_;
    if (initialSize < 0) {
      engine::Debug::LogError("AddressablePool: initial size " + std::to_string(initialSize) +
                              " is negative; the pool starts empty");
      initialSize = 0;
    }
    s.growthAllowed = growthAllowed;
    s.startActive = startActive;
    s.created = std::move(created);
    s.filledCount = 0;
    s.slots.assign(static_cast<size_t>(initialSize), Slot{});
    if (!HasKey(s)) {
      engine::Debug::LogError("AddressablePool: neither an address nor an asset reference is set; no instance "
                              "can be made");
      return;
    }
    for (int i = 0; i < initialSize; ++i) {
      engine::AsyncOperationHandle<engine::GameObject> handle = Instantiate(s);
      s.pending.push_back(handle);
      std::weak_ptr<State> weak = state_;
      handle.Completed() += [weak](engine::AsyncOperationHandle<engine::GameObject> done) {
        OnInstantiated(weak, done);
      };
    }
  }

  static bool HasKey(const State& s) { return !s.address.empty() || s.reference.RuntimeKeyIsValid(); }

  static engine::AsyncOperationHandle<engine::GameObject> Instantiate(const State& s) {
    RuntimeRootObject::Ensure();
    engine::GameObject* root = RuntimeRootObject::root();
    engine::Transform* parent = root ? root->transform() : nullptr;
    if (!s.address.empty()) return engine::Addressables::InstantiateAsync(s.address, parent, false, true);
    return engine::Addressables::InstantiateAsync(s.reference, parent, false, true);
  }

  static std::string KeyText(const State& s) { return s.address.empty() ? s.reference.RuntimeKey() : s.address; }

  // Completion of an initial-fill instantiation.
  static void OnInstantiated(const std::weak_ptr<State>& weak,
                             const engine::AsyncOperationHandle<engine::GameObject>& handle) {
    std::shared_ptr<State> s = weak.lock();
    if (s) std::erase(s->pending, handle);
    engine::GameObject* instance = handle.Result();
    if (!s || s->released) {
      // Nobody can hand it out any more.
      if (engine::IsAlive(instance)) engine::Addressables::ReleaseInstance(instance);
      else if (handle.IsValid()) engine::Addressables::Release(handle);
      return;
    }
    if (!engine::IsAlive(instance)) {
      engine::Debug::LogError("AddressablePool: the instance of '" + KeyText(*s) +
                              "' could not be made; its slot stays empty");
      if (handle.IsValid()) engine::Addressables::Release(handle);
      return;
    }
    instance->SetActive(s->startActive);
    if (s->filledCount >= static_cast<int>(s->slots.size())) {  // cannot happen; never index out of range
      engine::Addressables::ReleaseInstance(instance);
      return;
    }
    Slot& slot = s->slots[static_cast<size_t>(s->filledCount)];
    slot.object = instance;
    slot.item = TakeComponent(*s, instance);
    if (s->created && slot.item) s->created(slot.item.get());
    ++s->filledCount;
  }

  static T* TakeComponent(const State& s, engine::GameObject* instance) {
    T* item = instance->GetComponent<T>();
    if (!item)
      engine::Debug::LogError("AddressablePool: the instance of '" + KeyText(s) +
                              "' has no component of the pool's type; its slot is skipped");
    return item;
  }

  T* Grow() {
    State& s = *state_;
    if (!HasKey(s)) {
      engine::Debug::LogError("AddressablePool: cannot grow without an address or an asset reference");
      return nullptr;
    }
    engine::AsyncOperationHandle<engine::GameObject> handle = Instantiate(s);
    engine::GameObject* instance = handle.WaitForCompletion();
    if (!engine::IsAlive(instance)) {
      engine::Debug::LogError("AddressablePool: growing failed: the instance of '" + KeyText(s) +
                              "' could not be made");
      if (handle.IsValid()) engine::Addressables::Release(handle);
      return nullptr;
    }
    Slot slot;
    slot.object = instance;
    slot.item = TakeComponent(s, instance);
    engine::Ref<T> item = slot.item;
    s.slots.push_back(std::move(slot));
    if (s.created && item) s.created(item.get());
    // The callback may have released the pool or destroyed the instance.
    return s.released ? nullptr : item.get();
  }

  static void ReleaseSlot(Slot& slot) {
    if (engine::GameObject* object = slot.object.get()) engine::Addressables::ReleaseInstance(object);
    slot.object.Reset();
    slot.item.Reset();
  }

  std::shared_ptr<State> state_;
};

}  // namespace game
