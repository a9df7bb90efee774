#pragma once
// What a discoverable item's model offers when it is taken: an item kind and a count.
#include "engine/core/Archive.h"
#include "engine/core/MonoBehaviour.h"
#include "world/items/ItemKind.h"

namespace game {

class DiscoveryItemData : public engine::MonoBehaviour {
 public:
  void Serialize(engine::Archive& a) override {
    a("kind", kind);
    a("count", count);
  }

  ItemKind kind = ItemKind::None;
  int count = 1;
};

}  // namespace game
