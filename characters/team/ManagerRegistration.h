#pragma once
// Registers its object's discoverable with the level's discoverables registry at start, so the
// level summary counts it before it is met.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class DiscoverableObject;

class ManagerRegistration : public engine::MonoBehaviour {
 public:
  // The object's discoverable component.
  void Awake() override;
  // Registers it (added as not found when absent); a missing component or registry is logged.
  void Start() override;

 private:
  engine::Ref<DiscoverableObject> discoverable_;
};

}  // namespace game
