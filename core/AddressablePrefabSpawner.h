#pragma once
// Instantiates prefabs by addressable key at a position; when an instance arrives it is handed to the
// request's callback, prepared, placed, activated and given the request's id.
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "engine/addressables/Addressables.h"
#include "engine/math/Vector.h"

namespace game {

// What the inventory store drops its world pickups through.
class IPrefabSpawner {
 public:
  using SpawnedCallback = std::function<void(engine::GameObject*)>;
  virtual ~IPrefabSpawner() = default;
  virtual void Spawn(const engine::AssetReference& key, const engine::Vector3& position, int id,
                     SpawnedCallback onSpawned = {}) = 0;
};

struct SpawnRequest {
  engine::Vector3 Position;
  int Id = 0;
  IPrefabSpawner::SpawnedCallback OnSpawned;
};

class AddressablePrefabSpawner : public IPrefabSpawner {
 public:
  static constexpr std::string_view kMissingKeyError = "AddressablePrefabSpawner: no prefab key to spawn";

  // extraEffect (may be unset) is instantiated as a child of every instance that takes an id.
  explicit AddressablePrefabSpawner(engine::AssetReference extraEffect = {});

  void Spawn(const engine::AssetReference& key, const engine::Vector3& position, int id,
             SpawnedCallback onSpawned = {}) override;
  // The spawn-hook's Attach when the object has one (false without).
  static bool PrepareInstance(engine::GameObject* instance);

  size_t pendingCount() const { return state_->pendingRequests.size(); }

 private:
  struct State {
    engine::AssetReference extraEffect;
    std::unordered_map<int, SpawnRequest> pendingRequests;  // by load handle hash
  };
  // Completions keep the state alive, so a spawner dropped while requests are pending never dangles.
  static void OnInstantiated(const std::shared_ptr<State>& state,
                             const engine::AsyncOperationHandle<engine::GameObject>& handle);
  std::shared_ptr<State> state_;
};

}  // namespace game
