/*
 * Waits for the list of team friends and sends each one still present to its start, in a static
 * routine that uses no state of the component.
 */
#include "characters/team/TeamRecall.h"

#include <optional>

#include "core/GameManager.h"
#include "core/SceneComponentCache.h"
#include "engine/core/Debug.h"

namespace game {

void TeamRecall::Recall() { engine::Forget(RecallTeamAsync()); }

engine::Task<> TeamRecall::RecallTeamAsync() {
  GameManager* manager = GameManager::Instance();
  SceneComponentCache* cache = manager ? manager->componentCache() : nullptr;
  if (!cache) {
    engine::Debug::LogError(std::string("TeamRecall: there is no ") + (manager ? "team query" : "level manager") +
                            " (null reference)");
    co_return;
  }
  // After this wait only the returned list is used, not manager or cache; its Refs are checked one
  // by one, as a member may be gone by then.
  std::optional<FriendList> team = co_await cache->GetTeamFriendsAsync();
  if (!team) co_return;
  for (const engine::Ref<INpcFriend>& member : *team)
    if (INpcFriend* f = member.get()) f->SendToStart();
}

}  // namespace game
