#pragma once
// The level's NPC friends: the friend components under the level manager's spawn group (active
// objects only), cached on the first question that finds the group, and which of them are in the
// player's team or defeated. The answers are ready at once (the tasks are complete when returned).
// A cached friend whose object has been destroyed since counts as defeated and not in the team.
#include <optional>
#include <vector>

#include "core/CharacterContracts.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace game {

using FriendList = std::vector<engine::Ref<INpcFriend>>;

class SceneComponentCache {
 public:
  SceneComponentCache() = default;

  // Friends in the team, in cache order; nothing when the spawn group is gone. Fails without a level manager.
  engine::Task<std::optional<FriendList>> GetTeamFriendsAsync();
  // Defeated friends, in cache order; nothing when the spawn group is gone. Fails without a level manager.
  engine::Task<std::optional<FriendList>> GetDefeatedFriendsAsync();

  bool cached() const { return friends_.has_value(); }

 private:
  bool EnsureCached();
  std::optional<FriendList> Select(bool team);

  std::optional<FriendList> friends_;
};

}  // namespace game
