#pragma once
// What the board talks to when the player picks: the selection checker itself, or the round counter
// that wraps it.
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "match3/Match3Glyph.h"

namespace game {

using Match3Group = std::vector<Match3Glyph*>;
using Match3Groups = std::vector<Match3Group>;

class IMatch3Checker {
 public:
  virtual ~IMatch3Checker() = default;
  // Raised when the picks complete what is asked (every target group on the checker, the required
  // number of groups on the counter).
  virtual engine::Event<>& Completed() = 0;
  virtual engine::Event<>& Failed() = 0;
  // The mistakes count starts again; the targets stay.
  virtual void Reset() = 0;
  // True for a right pick (the glyph is marked Found), false for a wrong one.
  virtual bool Select(Match3Glyph& glyph) = 0;
  // Replaces the targets; nothing stands for "no target could be formed".
  virtual void SetTargets(const std::optional<Match3Groups>& groups) = 0;
  virtual const Match3Groups& Targets() const = 0;
  virtual void SetTarget(const Match3Group& group) = 0;
};

}  // namespace game
