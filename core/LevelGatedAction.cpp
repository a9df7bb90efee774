/*
 * Keeps one process-wide subscriber list behind a mutex, and answers from a fixed table which
 * message ids belong to a level.
 */
#include "core/LevelGatedAction.h"

#include <mutex>
#include <utility>

namespace game {

namespace {
std::mutex g_mutex;
std::vector<std::pair<int, std::function<void()>>> g_raised;
int g_nextToken = 0;
}  // namespace

int LevelGatedAction::AddRaised(std::function<void()> fn) {
  std::lock_guard lock(g_mutex);
  // The counter is raised first, so tokens start at 1 and 0 can mean no subscription in
  // RemoveRaised.
  g_raised.emplace_back(++g_nextToken, std::move(fn));
  return g_nextToken;
}

void LevelGatedAction::RemoveRaised(int token) {
  if (token == 0) return;
  std::lock_guard lock(g_mutex);
  std::erase_if(g_raised, [token](const auto& p) { return p.first == token; });
}

void LevelGatedAction::Raise() {
  std::vector<std::pair<int, std::function<void()>>> list;
  {
    std::lock_guard lock(g_mutex);
    list = g_raised;
  }
  // Runs the copy with the lock released, so a subscriber may add or remove subscribers without
  // deadlock.
  for (auto& entry : list) entry.second();
}

bool LevelGatedAction::Allowed(int level, int id) {
  switch (level) {
    case 12: return id == 45;
    case 15: return id == 38;
    case 17: return id == 39 || id == 40;
    case 18: return id == 41 || id == 42;
    case 19: return id == 43 || id == 44;
    case 31: return id == 53;
    default: return false;
  }
}

}  // namespace game
