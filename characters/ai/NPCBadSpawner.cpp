/*
 * Spawns monsters in waves and keeps track of them until it is destroyed. Start, Spawn and the
 * death event each start the SpawnWave coroutine, which requests instances one by one. Each
 * arrives later through the Completed callback, is recorded in spawned_ and then set on the
 * player. OnDestroy leaves the events and releases what is recorded.
 */
#include "characters/ai/NPCBadSpawner.h"

#include <algorithm>

#include "characters/PlayerInstance.h"
#include "characters/ai/FollowController.h"
#include "characters/ai/IMonsterTargetLock.h"
#include "core/CollectionExtensions.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "core/ISpawnHook.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/math/Random.h"

namespace game {

void NPCBadSpawner::Serialize(engine::Archive& a) {
  a("waypoints", waypoints);
  a("spawnAtStart", spawnAtStart);
  a("maxCount", maxCount);
  a("monsterPrefabs", monsterPrefabs);
  // Checked only on reading: a loaded 25 becomes 10 and a loaded 0 becomes 1, each with a warning.
  if (a.reading() && (maxCount < 1 || maxCount > kMaxCountLimit)) {
    engine::Debug::LogWarning("NPCBadSpawner on '" + name() + "': maxCount " + std::to_string(maxCount) +
                              " is outside 1 to 10; it is kept within");
    maxCount = std::clamp(maxCount, 1, kMaxCountLimit);
  }
}

void NPCBadSpawner::Subscribe(bool on) {
  // Repeated calls with the same value do nothing, so a handler is never added twice by this
  // spawner.
  if (on == subscribed_) return;
  subscribed_ = on;
  if (on) {
    GameEvents::CharacterDied.Add<&NPCBadSpawner::OnCharacterDied>(this);
    GameEvents::DeactivateMonsterSpawners.Add<&NPCBadSpawner::OnDeactivate>(this);
  } else {
    GameEvents::CharacterDied.Remove<&NPCBadSpawner::OnCharacterDied>(this);
    GameEvents::DeactivateMonsterSpawners.Remove<&NPCBadSpawner::OnDeactivate>(this);
  }
}

void NPCBadSpawner::Start() {
  Subscribe(true);
  if (spawnAtStart) StartCoroutine(kSpawnWave);
}

void NPCBadSpawner::OnDestroy() {
  // Events must be left here, or a later death would call into a destroyed spawner.
  Subscribe(false);
  DespawnAll();
}

void NPCBadSpawner::Spawn() {
  if (spawnAtStart) StartCoroutine(kSpawnWave);
}

void NPCBadSpawner::OnCharacterDied() {
  if (!deactivated) StartCoroutine(kSpawnWave);
}

int NPCBadSpawner::DrawWaveSize() const {
  if (maxCount <= 1) return 1;
  // The upper bound is exclusive, hence the plus one: a maxCount of 4 draws from 2 up to 5 and
  // gives 2, 3 or 4.
  return engine::Random::Range(2, maxCount + 1);
}

engine::IEnumerator NPCBadSpawner::SpawnWave() {
  if (monsterPrefabs.empty()) {
    engine::Debug::LogError(kNoPrefabsError);
    co_return;
  }
  if (waypoints.empty()) {
    engine::Debug::LogError("NPCBadSpawner on '" + name() + "': no waypoints to spawn at");
    co_return;
  }
  const int count = DrawWaveSize();
  for (int i = 0; i < count; ++i) {
    // Both lists are shuffled in place for each monster and the front entries used, so a prefab or
    // a waypoint can come up twice in one wave.
    CollectionExtensions::Shuffle(&monsterPrefabs);
    CollectionExtensions::Shuffle(&waypoints);
    // Looked up anew in each pass, because the coroutine sleeps between monsters and the manager,
    // its root or a waypoint may be gone by then.
    GameManager* manager = GameManager::Instance();
    engine::GameObject* root = manager ? manager->monstersRoot() : nullptr;
    engine::Transform* point = waypoints.front().get();
    if (!root || !point) {
      engine::Debug::LogError("NPCBadSpawner on '" + name() + "': " +
                              (!root ? "no level GameManager with a monsters root" : "a destroyed waypoint") +
                              "; the wave ends");
      co_return;
    }
    engine::AsyncOperationHandle<engine::GameObject> handle = monsterPrefabs.front().InstantiateAsync(
        point->position(), engine::Quaternion::identity(), root->transform());
    // Counts requests, not arrivals; an instantiation that fails is still included.
    ++requested_;
    // The spawner may be gone when the instance arrives: then nobody would release it.
    engine::Ref<NPCBadSpawner> self(this);
    handle.Completed() += [self](engine::AsyncOperationHandle<engine::GameObject> h) {
      engine::GameObject* instance = h.Result();
      if (NPCBadSpawner* spawner = self.get()) spawner->OnMonsterSpawned(instance);
      else if (engine::IsAlive(instance)) engine::Addressables::ReleaseInstance(instance);
    };
    co_await spawnInterval_;
  }
  co_await engine::NextFrame{};
}

void NPCBadSpawner::OnMonsterSpawned(engine::GameObject* instance) {
  if (!engine::IsAlive(instance)) {
    engine::Debug::LogError("NPCBadSpawner on '" + name() + "': an instantiation gave no monster");
    return;
  }
  // Recorded before anything else, so DespawnAll also releases a monster that has no
  // FollowController.
  spawned_.emplace_back(instance);
  if (auto* hook = instance->GetComponent<ISpawnHook>()) (void)hook->Attach();
  FollowController* follow = instance->GetComponent<FollowController>();
  if (!follow) return;
  ActivateMonster(follow);
}

void NPCBadSpawner::ActivateMonster(FollowController* monster) {
  if (!monster) return;
  // Set before the checks below, so a monster without a target lock, or spawned while there is no
  // player, still has following switched on.
  monster->followEnabled = true;
  auto* lock = monster->GetComponent<IMonsterTargetLock>();
  engine::Component* player = PlayerInstance::Component();
  if (!lock || !player) {
    engine::Debug::LogError("NPCBadSpawner on '" + name() + "': " + (!lock ? "the monster has no target lock" : "no player") +
                            "; monster '" + monster->name() + "' is not set on the player");
    return;
  }
  lock->LockTarget(player->transform());
}

void NPCBadSpawner::DespawnAll() {
  for (const auto& m : spawned_)
    if (engine::GameObject* go = m.get()) engine::Addressables::ReleaseInstance(go);
  spawned_.clear();
}

}  // namespace game
