/*
 * Each public question starts a static coroutine on the shared state. All of them pass through
 * WaitUntilReadyAsync, which returns at once when the cache is filled and otherwise polls the
 * scene context before collecting the monsters. Defeat is tested anew for each question, so
 * answers follow the fight although the list is fixed.
 */
#include "core/SceneQueryAsync.h"

#include <stdexcept>

#include "core/GameManager.h"
#include "core/SpawnMonstersOnLevel.h"
#include "engine/core/GameObject.h"

namespace game {

namespace {

// A destroyed monster is gone from the level: it counts as defeated.
bool IsDefeated(const engine::Ref<ILevelMonster>& m) {
  const ILevelMonster* monster = m.get();
  return !monster || monster->IsDefeated();
}

}  // namespace

SceneQueryAsync::SceneQueryAsync() : state_(std::make_shared<State>()) {}

// Returns true with the cache filled, or false when the group is gone; callers may read the list
// only after true.
engine::Task<bool> SceneQueryAsync::WaitUntilReadyAsync(std::shared_ptr<State> state) {
  if (state->monsters) co_return true;
  for (;;) {
    // Looked up again after each wait instead of being kept across it.
    SpawnMonstersOnLevel* context = SpawnMonstersOnLevel::Instance();
    if (!context) throw std::runtime_error("SceneQueryAsync: the level has no scene context (SpawnMonstersOnLevel)");
    if (context->IsReady()) {
      GameManager* manager = GameManager::Instance();
      if (!manager) throw std::runtime_error("SceneQueryAsync: the level has no level manager (GameManager)");
      engine::GameObject* group = manager->monstersRoot();
      // The cache stays empty, so a later question searches again.
      if (!engine::IsAlive(group)) co_return false;
      MonsterList found;
      for (ILevelMonster* m : group->GetComponentsInChildren<ILevelMonster>(false)) found.emplace_back(m);
      state->monsters = std::move(found);
      co_return true;
    }
    // Cancelled (the await throws) once the scene context is destroyed.
    co_await engine::Delay(kPollMilliseconds, context->destroyCancellationToken());
  }
}

// With five cached monsters, one defeated and one destroyed, the defeated list holds two and the
// remaining list three.
engine::Task<std::optional<MonsterList>> SceneQueryAsync::SelectAsync(std::shared_ptr<State> state, bool defeated) {
  if (!co_await WaitUntilReadyAsync(state)) co_return std::nullopt;
  MonsterList out;
  for (const auto& m : *state->monsters)
    if (IsDefeated(m) == defeated) out.push_back(m);
  co_return out;
}

engine::Task<bool> SceneQueryAsync::AllDefeatedAsync(std::shared_ptr<State> state) {
  // False here means there is no group, not that a monster is still standing.
  if (!co_await WaitUntilReadyAsync(state)) co_return false;
  for (const auto& m : *state->monsters)
    if (!IsDefeated(m)) co_return false;
  co_return true;
}

engine::Task<int> SceneQueryAsync::CountAsync(std::shared_ptr<State> state, bool defeated, const char* what) {
  std::optional<MonsterList> list = co_await SelectAsync(state, defeated);
  // Throws because a returned 0 would look like an empty list.
  if (!list) throw std::runtime_error(std::string("SceneQueryAsync.") + what + ": the monsters group is gone");
  co_return static_cast<int>(list->size());
}

engine::Task<std::optional<MonsterList>> SceneQueryAsync::GetRemainingMonstersAsync() {
  return SelectAsync(state_, false);
}

engine::Task<std::optional<MonsterList>> SceneQueryAsync::GetDefeatedMonstersAsync() {
  return SelectAsync(state_, true);
}

engine::Task<bool> SceneQueryAsync::AllMonstersDefeatedAsync() { return AllDefeatedAsync(state_); }

engine::Task<int> SceneQueryAsync::CountRemainingMonstersAsync() {
  // The name is a literal, so the pointer stays valid across the waits.
  return CountAsync(state_, false, "CountRemainingMonstersAsync");
}

engine::Task<int> SceneQueryAsync::CountDefeatedMonstersAsync() {
  return CountAsync(state_, true, "CountDefeatedMonstersAsync");
}

engine::Task<int> SceneQueryAsync::CountRemainingMonstersTotalAsync() {
  // Counts the same monsters as CountRemainingMonstersAsync; only the name in the error differs.
  return CountAsync(state_, false, "CountRemainingMonstersTotalAsync");
}

}  // namespace game
