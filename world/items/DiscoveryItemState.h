#pragma once
// A discoverable item's state as the effects read it: playerInside while the player is inside the
// discovery trigger (the item counts as found), undiscovered until the player comes near (cleared
// then; the glow toggler sets it again whenever the player is out of range). DiscoveryItem keeps
// these flags and adds the behaviour.
#include "engine/core/Archive.h"
#include "engine/core/MonoBehaviour.h"

namespace game {

class DiscoveryItemState : public engine::MonoBehaviour {
 public:
  void Serialize(engine::Archive& a) override {
    a("playerInside", playerInside);
    a("undiscovered", undiscovered);
  }

  bool playerInside = false;
  bool undiscovered = true;
};

}  // namespace game
