/*
 * Turns spawn requests into placed, active instances once their asynchronous load completes. Spawn
 * files each request under the hash of its load handle, and OnInstantiated uses the same hash to
 * find it again, removes it and finishes the instance. Both work on one shared state, which every
 * completion handler holds by shared pointer.
 */
#include "core/AddressablePrefabSpawner.h"

#include "core/ISpawnHook.h"
#include "core/ISpawnIdReceiver.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace game {

AddressablePrefabSpawner::AddressablePrefabSpawner(engine::AssetReference extraEffect)
    : state_(std::make_shared<State>()) {
  state_->extraEffect = std::move(extraEffect);
}

void AddressablePrefabSpawner::Spawn(const engine::AssetReference& key, const engine::Vector3& position, int id,
                                     SpawnedCallback onSpawned) {
  // An invalid key ends the request here: nothing is loaded and the callback is never called.
  if (!key.RuntimeKeyIsValid()) {
    engine::Debug::LogError(kMissingKeyError);
    return;
  }
  SpawnRequest request{position, id, std::move(onSpawned)};
  engine::AsyncOperationHandle<engine::GameObject> handle = engine::Addressables::InstantiateAsync(key);
  handle.Completed() += [state = state_](engine::AsyncOperationHandle<engine::GameObject> done) {
    OnInstantiated(state, done);
  };
  const int handleKey = handle.GetHashCode();
  // If the hash is already present, emplace keeps the earlier request and the new one is not
  // stored.
  if (!state_->pendingRequests.emplace(handleKey, std::move(request)).second)
    engine::Debug::LogError("AddressablePrefabSpawner: a request for load handle " + std::to_string(handleKey) +
                            " is pending already");
}

bool AddressablePrefabSpawner::PrepareInstance(engine::GameObject* instance) {
  if (!instance) return false;
  // Without a hook the result is false, the same as a hook whose Attach returns false.
  if (auto* hook = instance->GetComponent<ISpawnHook>()) return hook->Attach();
  return false;
}

void AddressablePrefabSpawner::OnInstantiated(const std::shared_ptr<State>& state,
                                              const engine::AsyncOperationHandle<engine::GameObject>& handle) {
  auto it = state->pendingRequests.find(handle.GetHashCode());
  if (it == state->pendingRequests.end()) {
    engine::Debug::LogError("AddressablePrefabSpawner: an instance arrived for which no request is pending");
    return;
  }
  // The request is moved out and erased before its callback runs, so a callback that calls Spawn
  // can change the map without invalidating anything used below.
  SpawnRequest request = std::move(it->second);
  state->pendingRequests.erase(it);

  engine::GameObject* instance = handle.Result();
  if (!engine::IsAlive(instance)) {
    engine::Debug::LogError("AddressablePrefabSpawner: the instantiation of '" + handle.DebugName() +
                            "' gave no instance; the request is dropped");
    return;
  }
  // The callback sees the instance before its hook is attached and before it has its position or
  // id; it is not called when loading failed.
  if (request.OnSpawned) request.OnSpawned(instance);
  if (!engine::IsAlive(instance)) return;  // the callback destroyed it
  PrepareInstance(instance);
  instance->transform()->set_position(request.Position);
  instance->SetActive(true);

  if (auto* receiver = instance->GetComponent<ISpawnIdReceiver>()) {
    // The effect is made only for instances with an id receiver, and its load is not awaited, so
    // the id may be set before the effect appears.
    if (state->extraEffect.RuntimeKeyIsValid())
      engine::Addressables::InstantiateAsync(state->extraEffect, instance->transform(), false);
    receiver->SetSpawnId(request.Id);
  }
}

}  // namespace game
