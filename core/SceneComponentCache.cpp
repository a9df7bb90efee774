/*
 * Both questions run through Select, which fills the cache if needed and then filters it afresh,
 * so the set of friends is fixed but their state is current.
 */
#include "core/SceneComponentCache.h"

#include <stdexcept>

#include "core/GameManager.h"
#include "engine/core/GameObject.h"

namespace game {

bool SceneComponentCache::EnsureCached() {
  // An empty list is also a filled cache and is not searched again.
  if (friends_) return true;
  GameManager* manager = GameManager::Instance();
  if (!manager) throw std::runtime_error("SceneComponentCache: the level has no level manager (GameManager)");
  engine::GameObject* group = manager->spawnRoot();
  // Nothing is stored here, so the next question tries again.
  if (!engine::IsAlive(group)) return false;
  FriendList found;
  for (INpcFriend* f : group->GetComponentsInChildren<INpcFriend>(false)) found.emplace_back(f);
  friends_ = std::move(found);
  return true;
}

std::optional<FriendList> SceneComponentCache::Select(bool team) {
  if (!EnsureCached()) return std::nullopt;
  FriendList out;
  for (const auto& f : *friends_) {
    const INpcFriend* npc = f.get();
    // The two tests are independent: a friend in the team who is defeated appears in both lists.
    const bool matches = team ? (npc && npc->IsInTeam()) : (!npc || npc->IsDefeated());
    if (matches) out.push_back(f);
  }
  return out;
}

// Coroutines that never suspend: complete (or faulted) when they return.
engine::Task<std::optional<FriendList>> SceneComponentCache::GetTeamFriendsAsync() { co_return Select(true); }

engine::Task<std::optional<FriendList>> SceneComponentCache::GetDefeatedFriendsAsync() { co_return Select(false); }

}  // namespace game
