#include "match3/Match3RoundCounter.h"

namespace game {

Match3RoundCounter::Match3RoundCounter(std::unique_ptr<Match3SelectionChecker> checker)
    : checker_(checker ? std::move(checker) : std::make_unique<Match3SelectionChecker>()) {
  // The checker lives and dies with this counter, so the handlers never outlive it.
  checker_->Completed().Add([this] { OnGroupSolved(); });
  checker_->Failed().Add([this] { failed_.Invoke(); });
}

void Match3RoundCounter::SetRequired(int n) {
  required_ = n;
  solved_ = 0;
  checker_->Reset();
}

void Match3RoundCounter::SetTargets(const std::optional<Match3Groups>& groups) {
  if (!groups || groups->empty()) {
    failed_.Invoke();
    return;
  }
  checker_->SetTargets(groups);
}

void Match3RoundCounter::OnGroupSolved() {
  ++solved_;
  if (solved_ == required_) allSolved_.Invoke();
  else next_.Invoke(1);
}

}  // namespace game
