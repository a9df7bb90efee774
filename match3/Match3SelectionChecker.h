#pragma once
// Judges the player's picks against the current target groups: a pick inside a target marks the glyph
// Found and completes once every group is full; the third wrong pick since the last Reset fails.
#include "match3/IMatch3Checker.h"

namespace game {

class Match3SelectionChecker : public IMatch3Checker {
 public:
  static constexpr int kGroupSize = 3;
  static constexpr int kAllowedMistakes = 3;

  Match3SelectionChecker(int groupSize = kGroupSize, int allowedMistakes = kAllowedMistakes)
      : groupSize_(groupSize), allowedMistakes_(allowedMistakes) {}

  // GroupSolved: raised when every target group is full.
  engine::Event<>& Completed() override { return groupSolved_; }
  engine::Event<>& Failed() override { return failed_; }
  void Reset() override { mistakes_ = 0; }
  bool Select(Match3Glyph& glyph) override;
  // Appends the given groups in order; none clears them.
  void SetTargets(const std::optional<Match3Groups>& groups) override;
  const Match3Groups& Targets() const override { return targets_; }
  void SetTarget(const Match3Group& group) override;

  // As many Found cells as the group size.
  bool IsFullGroup(const Match3Group& group) const;
  int mistakes() const { return mistakes_; }

 private:
  engine::Event<> groupSolved_;
  engine::Event<> failed_;
  int groupSize_;
  int allowedMistakes_;
  int mistakes_ = 0;
  Match3Groups targets_;
};

}  // namespace game
