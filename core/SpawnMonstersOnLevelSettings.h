#pragma once
// A level's monsters: which prefabs are spawned when the level starts, under which names, and the
// patrol waypoints (by object name) each one is given.
// Data asset: {"type": "SpawnMonstersOnLevelSettings", "fields": {"Entries": [{"Enabled": true,
//   "Prefab": {"m_AssetGUID": "Monster"}, "Name": "Monster", "WaypointNames": ["WP_1", "WP_2"]}]}}
#include <string>
#include <vector>

#include "engine/addressables/Addressables.h"
#include "engine/core/Assets.h"

namespace engine {
class Archive;
}

namespace game {

struct MonsterSpawnEntry {
  bool Enabled = false;
  engine::AssetReferenceGameObject Prefab;
  // The name the spawned instance carries once the clone marker is removed: the prefab's name.
  std::string Name;
  std::vector<std::string> WaypointNames;

  void Serialize(engine::Archive& a);
};

class SpawnMonstersOnLevelSettings : public engine::ScriptableObject {
 public:
  static constexpr const char* kMenuPath = "Quillstone Entertainment/ScriptableObjects/Spawn Monsters/Settings for level";
  static constexpr const char* kDefaultFileName = "SpawnMonstersOnLevelSettings";

  std::vector<MonsterSpawnEntry> Entries;

  void Serialize(engine::Archive& a) override;
};

}  // namespace game
