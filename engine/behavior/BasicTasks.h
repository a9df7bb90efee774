#pragma once
// Small stock tasks for authored trees.
#include "engine/behavior/Task.h"

namespace engine::behavior {

// Running for waitTime seconds of game time from its start, then Success.
class Wait : public Action {
 public:
  SharedFloat waitTime{1.f};

  void OnStart() override;
  TaskStatus OnUpdate() override;
  void OnPause(bool paused) override;
  void OnReset() override { waitTime = SharedFloat(1.f); }
  void Serialize(Archive& a) override;

 private:
  float startTime_ = 0.f;
  float pausedAt_ = -1.f;
};

// Running for ever (a branch that holds the tree until a parent ends it).
class Idle : public Action {
 public:
  TaskStatus OnUpdate() override { return TaskStatus::Running; }
};

}  // namespace engine::behavior
