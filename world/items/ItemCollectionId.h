#pragma once
// The collection id of a discoverable item's model: a discoverable object that keeps its id, marked
// found in the registry when the item is taken.
#include <cstdint>

#include "persistence/DiscoverableObject.h"

namespace game {

class ItemCollectionId : public DiscoverableObject {
 public:
  void Serialize(engine::Archive& a) override {
    DiscoverableObject::Serialize(a);
    a("id", id);
  }

  int32_t id = 0;
};

}  // namespace game
