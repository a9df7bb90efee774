#pragma once
// A discoverable item's state: found once the player finds it; armed while it may call for
// attention (set whenever the player is out of range, cleared when the item is found). Only the
// flags that the effects read are declared so far; the item adds its behaviour.
#include "engine/core/Archive.h"
#include "engine/core/MonoBehaviour.h"

namespace game {

class DiscoveryItem : public engine::MonoBehaviour {
 public:
  void Serialize(engine::Archive& a) override {
    a("found", found);
    a("armed", armed);
  }

  bool found = false;
  bool armed = false;
};

}  // namespace game
