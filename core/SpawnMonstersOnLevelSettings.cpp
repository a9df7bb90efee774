/*
 * Reads or writes the spawn entries through the archive, under the field names that data assets
 * must use.
 */
#include "core/SpawnMonstersOnLevelSettings.h"

#include "engine/core/Archive.h"

namespace game {

void MonsterSpawnEntry::Serialize(engine::Archive& a) {
  a("Enabled", Enabled);
  a("Prefab", Prefab);
  a("Name", Name);
  a("WaypointNames", WaypointNames);
}

void SpawnMonstersOnLevelSettings::Serialize(engine::Archive& a) { a("Entries", Entries); }

}  // namespace game
