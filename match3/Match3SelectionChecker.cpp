/*
 * Judges each pick by the glyph's own InTarget mark, not by membership in targets_; the stored
 * groups only tell when everything has been found.
 */
#include "match3/Match3SelectionChecker.h"

#include <algorithm>

namespace game {

bool Match3SelectionChecker::Select(Match3Glyph& glyph) {
  if (glyph.IsInTarget()) {
    glyph.MarkFound();
    if (std::all_of(targets_.begin(), targets_.end(), [this](const Match3Group& g) { return IsFullGroup(g); }))
      groupSolved_.Invoke();
    return true;
  }
  // Equality makes failed_ fire once: with a limit of 3, a fourth wrong pick is still counted but
  // raises nothing.
  if (++mistakes_ == allowedMistakes_) failed_.Invoke();
  return false;
}

void Match3SelectionChecker::SetTargets(const std::optional<Match3Groups>& groups) {
  targets_.clear();
  if (groups) targets_.insert(targets_.end(), groups->begin(), groups->end());
}

void Match3SelectionChecker::SetTarget(const Match3Group& group) {
  targets_.clear();
  targets_.push_back(group);
}

bool Match3SelectionChecker::IsFullGroup(const Match3Group& group) const {
  const auto found = std::count_if(group.begin(), group.end(), [](const Match3Glyph* g) { return g && g->IsFound(); });
  return found == groupSize_;
}

}  // namespace game
