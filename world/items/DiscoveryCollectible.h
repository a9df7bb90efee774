#pragma once
// The pickup that makes the inventory available: the player touching it raises the reserve's
// capacity, shows the inventory on the player and reports collected id 10.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class CollectibleItemSounds;

class DiscoveryCollectible : public engine::MonoBehaviour {
 public:
  static constexpr int kCollectedId = 10;

  void Serialize(engine::Archive& a) override;
  void OnTriggerEnter(engine::Collider* other) override;

  int reserveCapacity = 0;
  engine::Ref<CollectibleItemSounds> sounds;

 private:
  bool taken_ = false;
};

}  // namespace game
