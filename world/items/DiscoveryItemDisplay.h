#pragma once
// The display part of a discoverable item: the model object it shows (its tag names the item).
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class DiscoveryItemDisplay : public engine::MonoBehaviour {
 public:
  void Serialize(engine::Archive& a) override { a("model", model); }

  engine::Ref<engine::GameObject> model;
};

}  // namespace game
