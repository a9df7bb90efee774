#pragma once
// A friend's id in the player's progress: a discoverable object that keeps its id, marked found when
// the friend is met.
#include <cstdint>

#include "persistence/DiscoverableObject.h"

namespace game {

class DiscoverableId : public DiscoverableObject {
 public:
  void Serialize(engine::Archive& a) override {
    DiscoverableObject::Serialize(a);
    a("id", id);
  }

  int32_t id = 0;
};

}  // namespace game
