#pragma once
// The binding pass of a tree (internal to the kit): every setting and task reference that a task
// writes while the pass is open is collected, so the tree can bind and resolve them.
#include <vector>

#include "engine/behavior/Task.h"

namespace engine::behavior::detail {

struct PendingTaskRef {
  int id = 0;
  void* ref = nullptr;
  void (*resolve)(void*, Task*) = nullptr;
  bool (*fits)(Task*) = nullptr;
};

class BindingPass {
 public:
  BindingPass();
  ~BindingPass();
  BindingPass(const BindingPass&) = delete;
  BindingPass& operator=(const BindingPass&) = delete;

  // Collects the task's settings and references (it is written once into a throwaway document).
  void Collect(Task& task);
  std::vector<SharedBase*> shared;
  std::vector<PendingTaskRef> refs;

  static BindingPass* Current();

 private:
  BindingPass* previous_;
};

}  // namespace engine::behavior::detail
