#pragma once
// A plain world item, and what a dropped item becomes: the player touching it offers (kind, count)
// to the item service and, when it is taken, the pickup plays its sound and goes. In notice mode the
// item is offered through the pickup's notice instead, which reports the outcome as a message. A
// drop hands the pickup its amount (the spawn id): the pickup is then armed and cannot be collected
// by touch until EnableCollecting, which the player's leaving its trigger runs.
#include <memory>

#include "core/ISpawnIdReceiver.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"
#include "world/items/ItemKind.h"

namespace engine {
class Collider;
class TMP_Text;
}

namespace game {

class CollectibleItemSounds;
class NoticeBase;

class CollectiblePickup : public engine::MonoBehaviour, public ISpawnIdReceiver {
 public:
  CollectiblePickup();
  ~CollectiblePickup() override;

  void Serialize(engine::Archive& a) override;
  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override;
  // The player leaving a dropped pickup makes it collectable (it is dropped where the player stands).
  void OnTriggerExit(engine::Collider* other) override;

  // Offers the item; when it is taken, plays the sound and removes the pickup.
  bool Collect();
  // A drop's amount: n > 0 replaces the count; the pickup is armed and not collectable.
  void SetAmount(int n);
  void SetSpawnId(int id) override { SetAmount(id); }
  void RefreshActive();
  void ShowNotice(int mode);
  void HideNotice();
  void EnableCollecting();
  engine::Task<bool> CollectThroughNotice();

  static void Reflect(engine::TypeBuilder<CollectiblePickup>& t) {
    t.Method("RefreshActive", &CollectiblePickup::RefreshActive);
    t.Method("ShowNotice", &CollectiblePickup::ShowNotice);
    t.Method("HideNotice", &CollectiblePickup::HideNotice);
    t.Method("EnableCollecting", &CollectiblePickup::EnableCollecting);
  }

  NoticeBase* notice() const { return notice_.get(); }
  engine::Collider* trigger() const { return trigger_.get(); }
  bool armed() const { return armed_; }

  // Authored.
  ItemKind kind = ItemKind::None;
  int count = 1;
  bool canCollect = true;
  bool activeWhenShown = true;
  engine::Ref<CollectibleItemSounds> sounds;
  engine::Ref<engine::GameObject> noticeObject;
  engine::Ref<engine::TMP_Text> noticeText;
  bool noticeMode = false;

 private:
  void PlaySoundsAndDestroy();

  bool armed_ = false;
  bool taken_ = false;
  engine::Ref<engine::Collider> trigger_;
  std::unique_ptr<NoticeBase> notice_;
};

}  // namespace game
