#pragma once
// One reward row of a level's minigame settings: the kind that links puzzles to it, a count and a factor.
#include <array>
#include <string>

#include "engine/core/EnumInfo.h"

namespace engine {
class Archive;
}

namespace game {

// Keyed by the same integers as the puzzle kinds (1 and 3 required, 2 optional).
enum class Match3RewardKind { RewardNone = 0, RewardRequiredPuzzle = 1, RewardOptionalPuzzle = 2, RewardFinalPuzzle = 3 };

class Match3RewardEntry {
 public:
  // Editor text only; RefreshLabel rebuilds it.
  std::string label;
  Match3RewardKind kind = Match3RewardKind::RewardNone;
  int count = 0;
  float factor = 0.f;

  // count times factor, truncated toward zero.
  int Amount() const { return static_cast<int>(static_cast<float>(count) * factor); }

  // The kind's name without its stock words, then the count and factor: "RequiredPuzzle | 3 x 1.5".
  void RefreshLabel();

  void Serialize(engine::Archive& a);
};

}  // namespace game

template <>
struct engine::EnumTable<game::Match3RewardKind> {
  static constexpr std::array members{
      engine::EnumMember<game::Match3RewardKind>{game::Match3RewardKind::RewardNone, "RewardNone"},
      engine::EnumMember<game::Match3RewardKind>{game::Match3RewardKind::RewardRequiredPuzzle, "RewardRequiredPuzzle"},
      engine::EnumMember<game::Match3RewardKind>{game::Match3RewardKind::RewardOptionalPuzzle, "RewardOptionalPuzzle"},
      engine::EnumMember<game::Match3RewardKind>{game::Match3RewardKind::RewardFinalPuzzle, "RewardFinalPuzzle"},
  };
};
static_assert(engine::EnumTableValid<game::Match3RewardKind>());
