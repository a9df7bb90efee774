#pragma once
// The path-finding kit's destination component: while enabled, each frame sets the agent's
// destination to its target's position. No target: the destination stays where it was.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class AIPath;

class AIDestinationSetter : public MonoBehaviour {
 public:
  Ref<Transform> target;

  void Serialize(Archive& a) override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Apply();
  Ref<AIPath> ai_;
};

}  // namespace engine
