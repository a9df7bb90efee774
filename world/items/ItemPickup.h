#pragma once
// The small collider of a discoverable-item prefab, tied to its item through a parent constraint:
// whatever reaches its trigger collects the linked item. It tests no tag; its layer decides what can
// reach it (the pickup layer meets the player's layer only).
#include "engine/core/Archive.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class DiscoveryItem;

// Beside an ItemPickup: marks an item that is not tied to a discoverable-item prefab at start.
class ItemPickupSettings : public engine::MonoBehaviour {
 public:
  void Serialize(engine::Archive& a) override { a("untiedAtStart", untiedAtStart); }
  bool untiedAtStart = false;
};

class ItemPickup : public engine::MonoBehaviour {
 public:
  void Awake() override;
  // Links to the DiscoveryItem among the children of the parent constraint's first source.
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;

  void Collect();
  void HideWhenHidden();

  static void Reflect(engine::TypeBuilder<ItemPickup>& t) {
    t.Method("Collect", &ItemPickup::Collect);
    t.Method("HideWhenHidden", &ItemPickup::HideWhenHidden);
  }

  bool linked() const { return linked_; }
  DiscoveryItem* linkedItem() const;

 private:
  engine::Ref<DiscoveryItem> linkedItem_;
  bool linked_ = false;
};

}  // namespace game
