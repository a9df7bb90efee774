#pragma once
// A zone that reports its item record's id as collected, on every entry of the player.
#include "engine/core/MonoBehaviour.h"

namespace game {

class ItemCollectedTrigger : public engine::MonoBehaviour {
 public:
  void Serialize(engine::Archive& a) override;
  void OnTriggerEnter(engine::Collider* other) override;
  int itemId = 0;
};

}  // namespace game
