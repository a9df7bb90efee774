#pragma once
// Brings hostile monsters into the level: a wave at start (when so set) and a wave at every AI death
// until the level deactivates its spawners; one monster a second at a shuffled spawn point, each set
// on the player (following on, locked onto the player). Destroying the spawner releases its monsters
// that still exist, and one whose instantiation completes after the spawner went is released at once.
#include <string_view>
#include <vector>

#include "engine/addressables/Addressables.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class FollowController;

class NPCBadSpawner : public engine::MonoBehaviour {
 public:
  static constexpr std::string_view kSpawnWave = "SpawnWave";
  static constexpr const char* kNoPrefabsError = "NPCBadSpawner: no monster prefabs to spawn";
  static constexpr int kMaxCountLimit = 10;

  static void Reflect(engine::TypeBuilder<NPCBadSpawner>& t) {
    t.Coroutine(std::string(kSpawnWave), &NPCBadSpawner::SpawnWave);
  }

  std::vector<engine::Ref<engine::Transform>> waypoints;  // "Use waypoints if you can to set the right place for spawning."
  bool spawnAtStart = true;                                 // "Spawn NPCBad at start"
  int maxCount = 1;                                         // 1 to 10: "Set MAX NPCBad do you want to spawn"
  std::vector<engine::AssetReferenceGameObject> monsterPrefabs;
  bool deactivated = false;

  void Serialize(engine::Archive& a) override;
  void Start() override;
  void OnDestroy() override;

  // A wave when spawnAtStart is set.
  void Spawn();
  void DespawnAll();
  void ActivateMonster(FollowController* monster);
  void OnCharacterDied();
  void OnDeactivate() { deactivated = true; }
  engine::IEnumerator SpawnWave();
  // 1 for a maxCount of 1, else 2 to maxCount.
  int DrawWaveSize() const;

  const std::vector<engine::Ref<engine::GameObject>>& spawnedMonsters() const { return spawned_; }
  int requested() const { return requested_; }

 private:
  void OnMonsterSpawned(engine::GameObject* instance);
  void Subscribe(bool on);
  engine::WaitForSeconds spawnInterval_{1.f};
  std::vector<engine::Ref<engine::GameObject>> spawned_;
  int requested_ = 0;
  bool subscribed_ = false;
};

}  // namespace game
