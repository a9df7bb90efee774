#pragma once
// One downloaded leaderboard row.
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/Archive.h"

namespace game {

struct LeaderboardEntry {
  int32_t Rank = 0;  // global rank
  std::string Name;  // the player's display name
  int32_t Score = 0;

  LeaderboardEntry() = default;
  LeaderboardEntry(int32_t rank, std::string name, int32_t score) : Rank(rank), Name(std::move(name)), Score(score) {}

  void Serialize(engine::Archive& a) {
    a("Rank", Rank);
    a("Name", Name);
    a("Score", Score);
  }
};

}  // namespace game
