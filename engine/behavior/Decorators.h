#pragma once
// The decorators: one child, whose answer they change or whose runs they repeat. A decorator
// without a child answers Failure.
#include "engine/behavior/Task.h"

namespace engine::behavior {

// Success and Failure swapped; Running passes.
class Inverter : public Decorator {
 public:
  TaskStatus OnUpdate() override;
};

// Runs the child again each time it ends: `count` runs (then Success), or for ever with
// repeatForever; with endOnFailure a failed run ends the repeater with Failure. A tick runs the
// child once at most, so a child that answers at once does not spin.
class Repeater : public Decorator {
 public:
  SharedInt count{1};
  SharedBool repeatForever{false};
  SharedBool endOnFailure{false};

  void OnStart() override { runs_ = 0; }
  TaskStatus OnUpdate() override;
  void OnReset() override;
  void Serialize(Archive& a) override;
  int runs() const { return runs_; }

 private:
  int runs_ = 0;
};

// Runs the child again until it fails, then answers Success (one run per tick).
class UntilFailure : public Decorator {
 public:
  TaskStatus OnUpdate() override;
};

// Runs the child again until it succeeds, then answers Success (one run per tick).
class UntilSuccess : public Decorator {
 public:
  TaskStatus OnUpdate() override;
};

// The child's run, answered as Success (resp. Failure) once it ends; Running passes.
class ReturnSuccess : public Decorator {
 public:
  TaskStatus OnUpdate() override;
};
class ReturnFailure : public Decorator {
 public:
  TaskStatus OnUpdate() override;
};

}  // namespace engine::behavior
