#pragma once
// Awaited questions about the level's monsters. The first question waits until the scene context
// (SpawnMonstersOnLevel) is ready, then caches once the monster components under the level manager's
// monsters group (active objects only); monsters that appear later are not added.
//
// The wait polls every 100 ms on the main thread, tied to the scene context: when the context is
// destroyed (its level unloads) a waiting question ends cancelled. Without a scene context or a level
// manager a question fails (the error surfaces where it is awaited). A cached monster whose object has
// been destroyed since counts as defeated (its handle in a list then tests false), so the remaining and
// defeated lists always partition the cache.
#include <memory>
#include <optional>
#include <vector>

#include "core/CharacterContracts.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace game {

using MonsterList = std::vector<engine::Ref<ILevelMonster>>;

class SceneQueryAsync {
 public:
  static constexpr int kPollMilliseconds = 100;

  SceneQueryAsync();

  // Not-defeated monsters in cache order; nothing when the monsters group is gone.
  engine::Task<std::optional<MonsterList>> GetRemainingMonstersAsync();
  // Defeated monsters in cache order; nothing when the monsters group is gone.
  engine::Task<std::optional<MonsterList>> GetDefeatedMonstersAsync();
  // True when every cached monster is defeated (also with none); false when the group is gone.
  engine::Task<bool> AllMonstersDefeatedAsync();
  // The counts fail when the monsters group is gone.
  engine::Task<int> CountRemainingMonstersAsync();
  engine::Task<int> CountDefeatedMonstersAsync();
  engine::Task<int> CountRemainingMonstersTotalAsync();

  bool cached() const { return state_->monsters.has_value(); }

 private:
  struct State {
    std::optional<MonsterList> monsters;
  };
  // The questions run on the shared state, so a query object dropped mid-wait leaves nothing dangling.
  static engine::Task<bool> WaitUntilReadyAsync(std::shared_ptr<State> state);
  static engine::Task<std::optional<MonsterList>> SelectAsync(std::shared_ptr<State> state, bool defeated);
  static engine::Task<bool> AllDefeatedAsync(std::shared_ptr<State> state);
  static engine::Task<int> CountAsync(std::shared_ptr<State> state, bool defeated, const char* what);

  std::shared_ptr<State> state_;
};

}  // namespace game
