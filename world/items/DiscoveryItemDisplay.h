#pragma once
// The root of a discoverable item's prefab: the model object it shows (its tag names the item) and
// the effect object whose particles play when the item is revealed and taken.
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class DiscoveryItemDisplay : public engine::MonoBehaviour {
 public:
  void Serialize(engine::Archive& a) override {
    a("model", model);
    a("effect", effect);
  }

  // Required: the item to discover.
  engine::Ref<engine::GameObject> model;
  // Required: the effect object.
  engine::Ref<engine::GameObject> effect;
};

}  // namespace game
