#pragma once
// Assets loaded and instantiated by key, over frames, with reference counting.
//
// Keys come from the address catalog "addressables.json" in the assets folder,
//   {"entries": {"Pickup": "prefabs/Pickup.prefab", "5f1c0a...": "prefabs/Pickup.prefab"}}
// (an asset reference's GUID is one more key), or are an asset path themselves ("prefabs/Pickup.prefab",
// with or without its extension). The catalog is read on first use after each world reset.
//
// Every request completes in the PreUpdate phase of a later frame (one frame after the request unless
// completionFrames says otherwise), or at once through WaitForCompletion. Each successful handle holds one
// reference on its asset; releasing the last one unloads the asset. An instantiate handle also owns its
// instance: releasing it destroys the instance. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

enum class AsyncOperationStatus { None = 0, Succeeded = 1, Failed = 2 };

class AsyncOperationHandleBase;

namespace addressables_detail {
struct Operation;
using Callback = std::function<void(const AsyncOperationHandleBase&)>;
// Adds a completion callback; runs at completion, or in the next frame's pass when already complete.
int AddCompleted(const std::shared_ptr<Operation>& op, Callback cb);
void RemoveCompleted(const std::shared_ptr<Operation>& op, int id);
struct Access;
}  // namespace addressables_detail

// What a handle shares with its copies: one operation. Released handles (and all their copies) are invalid.
class AsyncOperationHandleBase {
 public:
  AsyncOperationHandleBase() = default;

  bool IsValid() const;
  AsyncOperationStatus Status() const;
  bool IsDone() const;
  float PercentComplete() const;
  // The failure text of a failed operation; empty otherwise.
  std::string OperationException() const;
  // The key the operation was requested with.
  std::string DebugName() const;
  // One more reference: Release must then be called once more before the operation goes.
  void Acquire() const;
  // Non-zero for a valid handle, the same for every copy, different between operations.
  int GetHashCode() const;
  Object* ResultObject() const;
  // Completes a pending operation now (its callbacks run now) and gives its result.
  Object* WaitForCompletionObject() const;

  friend bool operator==(const AsyncOperationHandleBase& a, const AsyncOperationHandleBase& b) {
    return a.op_ == b.op_;
  }

 protected:
  friend struct addressables_detail::Access;
  explicit AsyncOperationHandleBase(std::shared_ptr<addressables_detail::Operation> op) : op_(std::move(op)) {}
  std::shared_ptr<addressables_detail::Operation> op_;
};

template <class T = Object>
class AsyncOperationHandle : public AsyncOperationHandleBase {
 public:
  using Handler = std::function<void(AsyncOperationHandle<T>)>;

  // handle.Completed() += [](AsyncOperationHandle<GameObject> h) {...};  returns an id for -=.
  class CompletedEvent {
   public:
    int operator+=(Handler h) const {
      if (!h) return 0;
      return addressables_detail::AddCompleted(
          op_, [h = std::move(h)](const AsyncOperationHandleBase& b) { h(AsyncOperationHandle<T>(b)); });
    }
    void operator-=(int id) const { addressables_detail::RemoveCompleted(op_, id); }

   private:
    friend class AsyncOperationHandle;
    explicit CompletedEvent(std::shared_ptr<addressables_detail::Operation> op) : op_(std::move(op)) {}
    std::shared_ptr<addressables_detail::Operation> op_;
  };

  AsyncOperationHandle() = default;
  // Typed view of an untyped handle (Result is null when the result is not a T).
  explicit AsyncOperationHandle(const AsyncOperationHandleBase& b) : AsyncOperationHandleBase(b) {}
  template <class U>
    requires(!std::is_same_v<U, T>)
  AsyncOperationHandle(const AsyncOperationHandle<U>& o) : AsyncOperationHandleBase(o) {}

  T* Result() const { return Cast(ResultObject()); }
  T* WaitForCompletion() const { return Cast(WaitForCompletionObject()); }
  CompletedEvent Completed() const { return CompletedEvent(op_); }

 private:
  static T* Cast(Object* o) {
    if constexpr (std::is_same_v<T, Object>) return o;
    else return dynamic_cast<T*>(o);
  }
};

class AssetReference;

class Addressables {
 public:
  template <class T>
  static AsyncOperationHandle<T> LoadAssetAsync(std::string_view key) {
    static_assert(std::is_base_of_v<Object, T>, "addressable assets are engine objects");
    return AsyncOperationHandle<T>(
        RequestLoad(key, typeid(T), [](Object* o) -> bool { return dynamic_cast<T*>(o) != nullptr; }));
  }
  template <class T>
  static AsyncOperationHandle<T> LoadAssetAsync(const AssetReference& reference);

  // The prefab's instance, under `parent` (world placement kept when instantiateInWorldSpace).
  // With trackHandle, ReleaseInstance(instance) releases it; without, release the handle.
  static AsyncOperationHandle<GameObject> InstantiateAsync(std::string_view key, Transform* parent = nullptr,
                                                           bool instantiateInWorldSpace = false,
                                                           bool trackHandle = true);
  static AsyncOperationHandle<GameObject> InstantiateAsync(std::string_view key, const Vector3& position,
                                                           const Quaternion& rotation, Transform* parent = nullptr,
                                                           bool trackHandle = true);
  static AsyncOperationHandle<GameObject> InstantiateAsync(const AssetReference& reference,
                                                           Transform* parent = nullptr,
                                                           bool instantiateInWorldSpace = false,
                                                           bool trackHandle = true);
  static AsyncOperationHandle<GameObject> InstantiateAsync(const AssetReference& reference, const Vector3& position,
                                                           const Quaternion& rotation, Transform* parent = nullptr,
                                                           bool trackHandle = true);

  // Drops one reference. The last one unloads the asset (and destroys an instantiate handle's instance);
  // a pending operation is cancelled. An invalid (already released) handle logs an error and does nothing.
  static void Release(const AsyncOperationHandleBase& handle);
  // Destroys an instance made by a tracked InstantiateAsync and releases its handle. False (with a
  // warning) for null or for objects Addressables did not instantiate, which are left alone.
  static bool ReleaseInstance(GameObject* instance);
  // Whether a live object was made by a tracked InstantiateAsync (and not yet released).
  static bool IsTrackedInstance(const GameObject* instance);

  // Frames from a request to its completion, for requests made from now on (at least 1; default 1).
  static int completionFrames();
  static void set_completionFrames(int frames);

  // The asset path a key stands for, or nothing for an unknown key.
  static std::optional<std::string> ResolveKey(std::string_view key);
  static constexpr const char* kCatalogPath = "addressables.json";

 private:
  static AsyncOperationHandleBase RequestLoad(std::string_view key, const std::type_info& type,
                                              bool (*matches)(Object*));
};

// A serialized link to an addressable asset by its GUID (a catalog key).
class AssetReference {
 public:
  AssetReference() = default;
  explicit AssetReference(std::string guid) : guid_(std::move(guid)) {}
  virtual ~AssetReference() = default;

  const std::string& AssetGUID() const { return guid_; }
  const std::string& RuntimeKey() const { return guid_; }
  // True when the reference names an asset (its GUID is not empty).
  bool RuntimeKeyIsValid() const { return !guid_.empty(); }

  // Loads the asset and keeps the handle (OperationHandle); loading again before ReleaseAsset logs an
  // error and gives the handle already held.
  template <class T>
  AsyncOperationHandle<T> LoadAssetAsync();
  AsyncOperationHandle<GameObject> InstantiateAsync(Transform* parent = nullptr,
                                                    bool instantiateInWorldSpace = false) const {
    return Addressables::InstantiateAsync(*this, parent, instantiateInWorldSpace);
  }
  AsyncOperationHandle<GameObject> InstantiateAsync(const Vector3& position, const Quaternion& rotation,
                                                    Transform* parent = nullptr) const {
    return Addressables::InstantiateAsync(*this, position, rotation, parent);
  }
  // Releases the handle LoadAssetAsync keeps; a warning when nothing is loaded.
  void ReleaseAsset();
  static bool ReleaseInstance(GameObject* instance) { return Addressables::ReleaseInstance(instance); }

  const AsyncOperationHandle<>& OperationHandle() const { return handle_; }
  bool IsValid() const { return handle_.IsValid(); }
  bool IsDone() const { return handle_.IsDone(); }
  Object* Asset() const { return handle_.IsValid() ? handle_.ResultObject() : nullptr; }

  void Serialize(Archive& a) { a("m_AssetGUID", guid_); }

 private:
  std::string guid_;
  AsyncOperationHandle<> handle_;
};

// The usual prefab reference.
class AssetReferenceGameObject : public AssetReference {
 public:
  using AssetReference::AssetReference;
};

template <class T>
AsyncOperationHandle<T> Addressables::LoadAssetAsync(const AssetReference& reference) {
  return LoadAssetAsync<T>(std::string_view(reference.RuntimeKey()));
}

template <class T>
AsyncOperationHandle<T> AssetReference::LoadAssetAsync() {
  if (handle_.IsValid()) {
    Debug::LogError("AssetReference '" + guid_ +
                    "': attempting to load an asset reference that is already loaded; use OperationHandle");
    return AsyncOperationHandle<T>(handle_);
  }
  AsyncOperationHandle<T> h = Addressables::LoadAssetAsync<T>(*this);
  handle_ = AsyncOperationHandle<>(h);
  return h;
}

// Written as {"m_AssetGUID": "..."}; a plain string is accepted in authored files.
template <class T>
struct ArchiveTraits<T, std::enable_if_t<std::is_base_of_v<AssetReference, T>>> {
  static void Write(Archive&, Json& j, const T& r) { j = Json{{"m_AssetGUID", r.AssetGUID()}}; }
  static bool Read(Archive&, const Json& j, T& r) {
    if (j.is_string()) {
      r = T(j.get<std::string>());
      return true;
    }
    if (j.is_null()) {
      r = T();
      return true;
    }
    if (!j.is_object()) return false;
    auto it = j.find("m_AssetGUID");
    if (it == j.end()) {
      r = T();
      return true;
    }
    if (!it->is_string()) return false;
    r = T(it->get<std::string>());
    return true;
  }
};

}  // namespace engine
