/*
 * Turns saved inventory rows back into living team members. SpawnForEntries walks the rows in
 * order, picks the first prefab whose tag matches, instantiates it and finds its ITeamMember. It
 * then copies the saved name and marks onto that member and records it in the row's owner. The
 * state is changed in place, so it must be passed on to the restore after this call, not before.
 */
#include "world/items/PrefabGridSpawner.h"

#include "characters/PlayerInstance.h"
#include "core/GameManager.h"
#include "core/ISpawnHook.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "ui/IHudEntity.h"
#include "world/items/ITeamMember.h"

namespace game {

void PrefabGridSpawner::Serialize(engine::Archive& a) {
  a("spawnPoints", spawnPoints);
  a("memberPrefabs", memberPrefabs);
}

SavedItemState& PrefabGridSpawner::SpawnForEntries(SavedItemState& state) {
  // Moves on once a member is fully set up, so skipped rows use up no point. With an untagged
  // first row, an unmatched second and a matching third, the third row's member stands at
  // spawnPoints[0].
  size_t next = 0;
  GameManager* manager = GameManager::Instance();
  engine::GameObject* root = manager ? manager->spawnRoot() : nullptr;
  for (SavedContainerState& entry : state.containers) {
    if (next >= spawnPoints.size()) break;
    if (entry.memberTag.empty()) continue;
    engine::GameObject* prefab = nullptr;
    for (const auto& candidate : memberPrefabs)
      if (candidate && candidate->CompareTag(entry.memberTag)) {
        prefab = candidate.get();
        break;
      }
    if (!prefab) {
      engine::Debug::LogWarning("PrefabGridSpawner: no member prefab tagged '" + entry.memberTag + "'; the row is restored empty");
      continue;
    }
    // An empty point reference puts the member at the zero vector rather than skipping the row.
    engine::Transform* point = spawnPoints[next].get();
    const engine::Vector3 position = point ? point->position() : engine::Vector3{};
    engine::GameObject* instance = engine::Object::Instantiate(prefab, position, engine::Quaternion::identity(),
                                                               root ? root->transform() : nullptr);
    ITeamMember* member = nullptr;
    engine::Component* memberComponent = nullptr;
    for (engine::Component* c : instance->GetComponents<engine::Component>())
      if ((member = dynamic_cast<ITeamMember*>(c))) {
        memberComponent = c;
        break;
      }
    if (!member) {
      engine::Debug::LogError("PrefabGridSpawner: the prefab tagged '" + entry.memberTag + "' has no team member");
      continue;
    }
    if (engine::GameObject* body = member->Body())
      if (engine::Component* player = PlayerInstance::Component()) body->transform()->LookAt(player->transform());
    for (engine::Component* c : instance->GetComponents<engine::Component>())
      if (auto* hook = dynamic_cast<ISpawnHook*>(c)) {
        hook->Attach();
        break;
      }
    // The saved values go on after the hook has attached, so they replace anything Attach set for
    // them.
    member->SetNameKey(entry.nameKey);
    member->SetChanceMark(entry.memberChanceMark);
    member->SetSecondMark(entry.memberSecondMark);
    entry.owner = memberComponent;
    ++next;
  }
  return state;
}

}  // namespace game
