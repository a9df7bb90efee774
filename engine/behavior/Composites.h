#pragma once
// The composites: run their children in order and answer from their answers. Sequence and Selector
// honour their abortType (see Composite); the parallels run every child each tick and ignore it.
#include <vector>

#include "engine/behavior/Task.h"

namespace engine::behavior {

// Runs the children in order while they succeed: Failure at the first failure, Success when all
// succeeded. A running child keeps the sequence running at that child.
class Sequence : public Composite {
 public:
  void OnStart() override { current_ = 0; }
  TaskStatus OnUpdate() override;

 private:
  size_t current_ = 0;
};

// Runs the children in order while they fail: Success at the first success, Failure when all failed.
class Selector : public Composite {
 public:
  void OnStart() override { current_ = 0; }
  TaskStatus OnUpdate() override;

 private:
  size_t current_ = 0;
};

// Runs every child each tick: Failure as soon as one fails (the others are ended), Success once all
// have succeeded. With no children it succeeds.
class Parallel : public Composite {
 public:
  void OnAwake() override { done_.assign(children().size(), TaskStatus::Inactive); }
  void OnStart() override;
  TaskStatus OnUpdate() override;

 protected:
  // The answer that ends the parallel early (Failure for Parallel, Success for ParallelSelector).
  virtual TaskStatus EndsEarlyOn() const { return TaskStatus::Failure; }

 private:
  std::vector<TaskStatus> done_;  // each child's answer in this run; sized once, so a tick allocates nothing
};

// Runs every child each tick: Success as soon as one succeeds (the others are ended), Failure once
// all have failed.
class ParallelSelector : public Parallel {
 protected:
  TaskStatus EndsEarlyOn() const override { return TaskStatus::Success; }
};

}  // namespace engine::behavior
