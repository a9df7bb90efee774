/*
 * Spawns the level's enabled monsters asynchronously and tracks when their requests have
 * completed. Start calls Spawn, which counts the enabled entries and requests one instance for
 * each; a completion goes to OnArrived, which lets SetUp rename, route, mark and activate the
 * monster and then lowers the count. At zero the spawner becomes ready, and nothing here turns
 * that back. Awake publishes the instance before Start spawns anything.
 */
#include "core/SpawnMonstersOnLevel.h"

#include "core/CharacterContracts.h"
#include "core/GameManager.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/TypeRegistry.h"

namespace game {

namespace {

std::string WithoutMarker(std::string name, std::string_view marker) {
  // The search resumes where the last marker was cut out, so repeated markers go too:
  // "Orc(Clone)(Clone)" becomes "Orc".
  for (size_t at = name.find(marker); at != std::string::npos; at = name.find(marker, at)) name.erase(at, marker.size());
  return name;
}

}  // namespace

void SpawnMonstersOnLevel::Serialize(engine::Archive& a) {
  a("Settings", settings_);
  a("Waypoints", waypoints_);
}

void SpawnMonstersOnLevel::Awake() { s_instance = this; }

void SpawnMonstersOnLevel::Start() { Spawn(); }

void SpawnMonstersOnLevel::MarkReady() { isReady_ = true; }

void SpawnMonstersOnLevel::Spawn() {
  SpawnMonstersOnLevelSettings* settings = settings_.get();
  if (!settings || settings->Entries.empty()) {
    MarkReady();
    return;
  }
  int enabled = 0;
  for (const MonsterSpawnEntry& e : settings->Entries) enabled += e.Enabled ? 1 : 0;
  // The full count is stored before the first request, so an instance that arrives early cannot
  // bring it to zero while others are still to be requested. Three entries with one disabled give
  // 2.
  pendingCount_ = enabled;
  if (enabled == 0) {
    MarkReady();
    return;
  }
  GameManager* manager = GameManager::Instance();
  engine::GameObject* group = manager ? manager->monstersRoot() : nullptr;
  if (!group) {
    engine::Debug::LogError(manager ? "SpawnMonstersOnLevel: the level manager has no monsters group; nothing is spawned"
                                    : "SpawnMonstersOnLevel: no level manager; nothing is spawned");
    return;
  }
  for (const MonsterSpawnEntry& entry : settings->Entries) {
    if (!entry.Enabled) continue;
    engine::AsyncOperationHandle<engine::GameObject> handle =
        engine::Addressables::InstantiateAsync(entry.Prefab, group->transform(), false);
    // The handler holds a Ref, not a bare pointer, because the spawner may be destroyed before the
    // instance arrives; the arrival is then ignored.
    handle.Completed() += [self = engine::Ref<SpawnMonstersOnLevel>(this)](
                              engine::AsyncOperationHandle<engine::GameObject> done) {
      if (SpawnMonstersOnLevel* spawner = self.get()) spawner->OnArrived(done);
    };
  }
}

engine::GameObject* SpawnMonstersOnLevel::FindWaypoint(std::string_view name) const {
  for (const auto& w : waypoints_)
    if (engine::GameObject* go = w.get(); go && go->name() == name) return go;
  return nullptr;
}

void SpawnMonstersOnLevel::OnArrived(const engine::AsyncOperationHandle<engine::GameObject>& handle) {
  // Every arrival settles one expected instance, set up or not: a monster that cannot be set up is
  // logged and left out, and the level still becomes ready.
  SetUp(handle);
  if (--pendingCount_ <= 0) {
    pendingCount_ = 0;
    MarkReady();
  }
}

bool SpawnMonstersOnLevel::SetUp(const engine::AsyncOperationHandle<engine::GameObject>& handle) {
  engine::GameObject* instance = handle.Result();
  if (!engine::IsAlive(instance)) {
    engine::Debug::LogError("SpawnMonstersOnLevel: the instantiation of '" + handle.DebugName() +
                            "' gave no monster; it is not counted");
    return false;
  }
  // Inactive from here on, so each early return below leaves a faulty monster switched off.
  instance->SetActive(false);
  instance->set_name(WithoutMarker(instance->name(), kCloneMarker));

  const SpawnMonstersOnLevelSettings* settings = settings_.get();
  const std::vector<MonsterSpawnEntry> none;
  const std::vector<MonsterSpawnEntry>& entries = settings ? settings->Entries : none;
  for (size_t i = 0; i < entries.size(); ++i) {
    const MonsterSpawnEntry& entry = entries[i];
    // Entries are checked in list order, disabled ones included, so an unnamed entry stops the
    // set-up of monsters whose match comes later in the list.
    if (entry.Name.empty()) {
      engine::Debug::LogError("SpawnMonstersOnLevel: spawn entry " + std::to_string(i) + " has no name; monster '" +
                              instance->name() + "' stays inactive and uncounted");
      return false;
    }
    // A monster that matches no entry still leaves the loop normally and is activated, just
    // without a route.
    if (entry.Name != instance->name()) continue;
    if (!entry.WaypointNames.empty()) {
      auto* holder = instance->GetComponent<IMonsterWaypointHolder>();
      if (!holder) {
        engine::Debug::LogError("SpawnMonstersOnLevel: monster '" + instance->name() +
                                "' has no waypoint holder for its waypoints; it stays inactive and uncounted");
        return false;
      }
      // The route is completed before it is handed over, so an unknown waypoint name leaves the
      // holder untouched.
      std::vector<engine::Ref<engine::Transform>> route;
      route.reserve(entry.WaypointNames.size());
      for (const std::string& name : entry.WaypointNames) {
        engine::GameObject* waypoint = FindWaypoint(name);
        if (!waypoint) {
          engine::Debug::LogError("SpawnMonstersOnLevel: no waypoint named '" + name + "' for monster '" +
                                  instance->name() + "'; it stays inactive and uncounted");
          return false;
        }
        route.emplace_back(waypoint->transform());
      }
      holder->SetWaypoints(std::move(route));
    }
    break;  // the first entry with the name only
  }

  // The marker is added while the monster is still inactive, so it is in place when the monster is
  // activated.
  if (engine::TypeRegistry::Find(kMarkerType)) instance->AddComponent(kMarkerType);
  else
    engine::Debug::LogWarning(std::string("SpawnMonstersOnLevel: the monster marker type '") + kMarkerType +
                              "' is not registered; monster '" + instance->name() + "' goes without it");
  instance->SetActive(true);
  return true;
}

}  // namespace game
