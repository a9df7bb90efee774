#pragma once
// Turns solved groups into the next puzzle or the end of all of them: it wraps a selection checker,
// forwards the board's calls to it and counts its completions against the required number.
#include <memory>

#include "match3/Match3SelectionChecker.h"

namespace game {

class Match3RoundCounter : public IMatch3Checker {
 public:
  // Owns the checker and listens to it; one group is required until SetRequired.
  explicit Match3RoundCounter(std::unique_ptr<Match3SelectionChecker> checker = std::make_unique<Match3SelectionChecker>());
  Match3RoundCounter(const Match3RoundCounter&) = delete;
  Match3RoundCounter& operator=(const Match3RoundCounter&) = delete;

  // AllSolved: the required number of groups is reached.
  engine::Event<>& Completed() override { return allSolved_; }
  // The checker failed, or a reshuffle left no target.
  engine::Event<>& Failed() override { return failed_; }
  // A group was solved and more are required; always 1.
  engine::Event<int>& Next() { return next_; }

  // Starts a new count of n groups and resets the checker.
  void SetRequired(int n);
  void Reset() override { checker_->Reset(); }
  bool Select(Match3Glyph& glyph) override { return checker_->Select(glyph); }
  // None or no group raises Failed at once and leaves the checker alone.
  void SetTargets(const std::optional<Match3Groups>& groups) override;
  const Match3Groups& Targets() const override { return checker_->Targets(); }
  void SetTarget(const Match3Group& group) override { checker_->SetTarget(group); }

  int solved() const { return solved_; }
  int required() const { return required_; }
  Match3SelectionChecker& checker() { return *checker_; }

 private:
  void OnGroupSolved();

  engine::Event<> allSolved_;
  engine::Event<> failed_;
  engine::Event<int> next_;
  int solved_ = 0;
  int required_ = 1;
  std::unique_ptr<Match3SelectionChecker> checker_;
};

}  // namespace game
