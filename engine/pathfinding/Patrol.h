#pragma once
// The path-finding kit's patrol component: while enabled, walks its agent from one target to the
// next in a loop, waiting `delay` seconds at each. No targets: it does nothing.
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class AIPath;

class Patrol : public MonoBehaviour {
 public:
  std::vector<Ref<Transform>> targets;
  float delay = 0.f;
  int index() const { return index_; }

  void Serialize(Archive& a) override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  // The next live target from index_ on; null when none is alive.
  Transform* Current();
  Ref<AIPath> ai_;
  int index_ = 0;
  float switchTime_ = -1.f;  // the time to move on to the next target; < 0 while walking
};

}  // namespace engine
