#pragma once
// Re-creates the team members of the previous level at the level's spawn points before the saved
// inventory is restored; the i-th re-created member stands at the i-th point.
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "world/items/SavedItemState.h"

namespace game {

class PrefabGridSpawner : public engine::MonoBehaviour {
 public:
  void Serialize(engine::Archive& a) override;

  // Gives each saved member row whose tag matches a prefab a new member (its owner), while spawn
  // points last; the player's row (no tag) and unmatched rows are skipped. Answers the same state.
  SavedItemState& SpawnForEntries(SavedItemState& state);

  std::vector<engine::Ref<engine::Transform>> spawnPoints;
  std::vector<engine::Ref<engine::GameObject>> memberPrefabs;
};

}  // namespace game
